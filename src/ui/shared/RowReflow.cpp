/*
 * Switches one QBoxLayout between a left-to-right row and a top-to-bottom column. Spacing, the
 * spacer's size and each registered widget's alignment all change together. setSpacer and
 * setAlignment only record settings; these take effect on the next setWide call that changes the
 * form.
 */
#include "ui/shared/RowReflow.h"

#include <QBoxLayout>
#include <QSpacerItem>
#include <QWidget>

namespace velmorant::ui {

RowReflow::RowReflow(QBoxLayout *layout, int wideSpacing, int narrowSpacing)
    : m_layout(layout)
    , m_wideSpacing(wideSpacing)
    , m_narrowSpacing(narrowSpacing)
{
}

void RowReflow::setSpacer(QSpacerItem *spacer, int wideWidth)
{
    m_spacer = spacer;
    m_spacerWidth = wideWidth;
}

void RowReflow::setAlignment(QWidget *part, Qt::Alignment wide, Qt::Alignment narrow)
{
    m_parts.push_back({ part, wide, narrow });
}

bool RowReflow::setWide(bool wide)
{
    // A call with the current form does nothing, so the owner can call this on every resize.
    if (wide == m_wide)
        return false;
    m_wide = wide;
    m_layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_layout->setSpacing(wide ? m_wideSpacing : m_narrowSpacing);
    // In the row the spacer grows from its wide width. Stacked, it shrinks to nothing and stops
    // growing, so the column has no empty gap.
    if (m_spacer) {
        if (wide)
            m_spacer->changeSize(m_spacerWidth, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        else
            m_spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    for (const Part &part : m_parts)
        m_layout->setAlignment(part.widget, wide ? part.wide : part.narrow);
    // Makes the layout recompute its geometry for the new direction and alignments.
    m_layout->invalidate();
    return true;
}

int RowReflow::rowWidth(const QWidget *panel, int width)
{
    // The panel must have a layout. Example: a panel 400 wide, with contents margins of 12 a side
    // and layout margins of 16 a side, leaves 400 − 28 − 28 = 344.
    const QMargins margins = panel->contentsMargins() + panel->layout()->contentsMargins();
    return width - margins.left() - margins.right();
}

} // namespace velmorant::ui
