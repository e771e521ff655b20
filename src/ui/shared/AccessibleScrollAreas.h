#pragma once

namespace velmorant::ui {

// Scroll areas answer assistive technology as Qt's own interface does (the viewport, the scroll
// bars while shown, the corner widget), except that a child asked for by an index past the end is
// none. Qt's reads past the end of its list there, and a client reading the tree asks just that
// when a scroll bar hides (a page taken out or shortened) between its count and its request: the
// application then ends with a segmentation fault. Item views, text edits and other subclasses
// keep their own interfaces. Installed once per process; later calls do nothing.
void installAccessibleScrollAreas();

} // namespace velmorant::ui
