#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velmorant::test {

// What a person would see cut off or drawn over under `root` as it is laid out now, one line per
// fault naming the widget by its objectName path and its text:
// - a word-wrapped label whose height for its width is more than its height;
// - a one-line label, button, check box or combo box whose text is wider than its room (a label
//   that elides on its own, or a widget whose "elidesText" property is true, is left out);
// - a text widget cut by an ancestor's edge (a scroll area's viewport only across the direction it
//   cannot scroll);
// - two shown widgets of one layout whose rectangles overlap.
// Only widgets shown under `root` count; what a stacked widget hides is not looked at.
QStringList layoutFaults(const QWidget &root);

// A widget's path for a message: the named ancestors under `root`, then the widget's own name
// (its class when unnamed).
QString widgetPath(const QWidget &widget, const QWidget &root);

} // namespace velmorant::test
