#pragma once

class QScrollArea;
class QWidget;

namespace velmorant::ui {

// The width a window's content is laid out for (its minimum at the desktop's font where the screen
// has room for it). A window on a smaller screen may make its content narrower than that; a page
// below it whose scroll area keeps the designed width is then laid out as at that width, and scrolls
// across. At the designed width or wider nothing changes.
void setDesignedWidth(QWidget *content, int width);

// Keeps the area's page as wide as it would be were the content above it as wide as designed: as
// much wider than the area as the content falls short, with a scroll bar across while it does.
void keepDesignedWidth(QScrollArea *area);

} // namespace velmorant::ui
