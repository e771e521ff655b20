#pragma once

#include <QPalette>

#include <functional>

class QWidget;

namespace velmorant::ui {

// Runs `apply` on the widget now, and again whenever its palette or its parent's changes (the
// desktop turning dark) or it moves to another parent, so a colour worked out from the palette
// stays right. A widget with a style sheet keeps the palette it had when the sheet was set: work
// from its parent's. `apply` sets
// nothing that is already set (it runs again when it changes the widget's palette). A later call
// for the same widget replaces the earlier one's `apply`.
void followPalette(QWidget *widget, std::function<void(QWidget *)> apply);
// The palette a widget takes from where it sits (its parent's, or the application's for a window):
// its own may hold colours set for it, or be a style sheet's stale one.
QPalette inheritedPalette(const QWidget *widget);

} // namespace velmorant::ui
