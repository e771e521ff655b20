#pragma once

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace velmorant::ui {

// Shows the area's content from its top and leading edge, as a page that has just come in.
inline void scrollToTop(QAbstractScrollArea *area)
{
    for (QScrollBar *bar : { area->verticalScrollBar(), area->horizontalScrollBar() })
        bar->setValue(bar->minimum());
}

} // namespace velmorant::ui
