#pragma once

namespace velmorant::ui {

// The wheel turned over a value control (a combo box, a spin box, a slider other than a scroll
// bar) that lies in a scrolling page scrolls the page, as it would over a label, and never changes
// the control's value: an owner scrolling past a setting never means to change it. The control
// still changes from the keyboard and through its own popup (a combo box's open list keeps the
// wheel). Installed once per process on the application object; later calls do nothing.
void installWheelGuard();

} // namespace velmorant::ui
