#pragma once

namespace velmorant::ui {

// Assistive technology toggles a checkable button through QAbstractButton::toggle(), which emits
// no clicked(), so a card, tile or switch that acts on clicked() would change its look and do
// nothing. From this call on, the application's own buttons (direct QAbstractButton subclasses:
// not push, tool, check or radio buttons) answer the toggle action, or the press action when they
// are not checkable, with a click. Whether a button is checkable is read when asked, as it may be
// set after the interface was made. Installed once per process; later calls do nothing.
void installAccessibleButtons();

} // namespace velmorant::ui
