#pragma once

namespace velmorant::ui {

// Assistive technology toggles a checkable button through QAbstractButton::toggle(), which emits
// no clicked(), so a button that acts on clicked() (a card, a tile, a switch) would change its look
// and do nothing. From this call on, every checkable button other than a check box or a radio
// button answers the toggle action with a click. Installed once per process; later calls do nothing.
void installAccessibleButtons();

} // namespace velmorant::ui
