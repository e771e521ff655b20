#pragma once

namespace velmorant::ui {

// Assistive technology toggles a checkable button through QAbstractButton::toggle(), which emits
// no clicked(), so a card, tile, switch or check box that acts on clicked() would change its look
// and do nothing. From this call on, the application's own buttons (direct QAbstractButton
// subclasses), check boxes and radio buttons answer the toggle action, or the press action when
// they are not checkable, with a click: one path for a click, a key and assistive technology.
// Whether a button is checkable is read when asked, as it may be set after the interface was
// made. Push and tool buttons keep Qt's interface (their menus, default state and look); a
// checkable one acts on toggled(), which Qt's toggle action emits. Installed once per process;
// later calls do nothing.
void installAccessibleButtons();

} // namespace velmorant::ui
