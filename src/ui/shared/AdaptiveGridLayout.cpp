/*
 * Lays items out in rows of equal-width cells, with each row's column count taken either from the
 * fixed counts or from how many scaled minimum widths fit. arrange() does all the work:
 * heightForWidth() calls it only to measure and caches the height for one width, and setGeometry()
 * calls it to place the items. Every change to the items or the settings goes through
 * invalidate(), which drops that cache before Qt's own invalidation.
 */
#include "ui/shared/AdaptiveGridLayout.h"

#include "ui/shared/Typography.h"

#include <QWidget>

#include <algorithm>

namespace velmorant::ui {

AdaptiveGridLayout::AdaptiveGridLayout(int minimumColumnWidth, int spacing, QWidget *parent)
    : QLayout(parent)
    , m_minimumColumnWidth(std::max(1, minimumColumnWidth))
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    // The layout owns its items: takeAt(0) hands them out one by one until the list is empty and
    // answers null.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AdaptiveGridLayout::setColumnsPerRow(const QList<int> &columns)
{
    // An equal list returns early, so setting the same counts again causes no new layout pass.
    if (columns == m_columnsPerRow)
        return;
    m_columnsPerRow = columns;
    invalidate();
}

void AdaptiveGridLayout::setRowSpacing(int spacing)
{
    m_rowSpacing = spacing;
    invalidate();
}

void AdaptiveGridLayout::setMaximumColumnWidth(int width)
{
    m_maximumColumnWidth = std::max(0, width);
    invalidate();
}

int AdaptiveGridLayout::columnCount(int row, int width) const
{
    // Rows past the list's end take its last count: with {3, 2}, row 0 has 3 columns and every
    // later row has 2. A count below 1 becomes 1.
    if (!m_columnsPerRow.isEmpty())
        return std::max(1, m_columnsPerRow.value(row, m_columnsPerRow.last()));
    // Adding one spacing to the width accounts for the last column, which needs no gap after it.
    // At the reference font, width 500, minimum 150 and spacing 10 give 510 / 160 = 3 columns.
    return std::max(1, (width + spacing()) / (Typography::scaled(m_minimumColumnWidth) + spacing()));
}

void AdaptiveGridLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *AdaptiveGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    // Only one width is kept, and asking for another width replaces it. The rectangle has zero
    // height, as arrange only measures here.
    if (width != m_cachedWidth) {
        m_cachedHeight = arrange(QRect(0, 0, width, 0), false);
        m_cachedWidth = width;
    }
    return m_cachedHeight;
}

void AdaptiveGridLayout::invalidate()
{
    // -1 matches no real width, so the next heightForWidth measures again.
    m_cachedWidth = -1;
    QLayout::invalidate();
}

QSize AdaptiveGridLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // Adaptive columns hint at a single column; fixed counts hint at the first row's count, each
    // column at its minimum width.
    const int columns = m_columnsPerRow.isEmpty() ? 1 : columnCount(0, 0);
    const int width = columns * Typography::scaled(m_minimumColumnWidth) + (columns - 1) * spacing() + margins.left()
        + margins.right();
    return { width, heightForWidth(width) };
}

QSize AdaptiveGridLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    // Only the margins: columns narrow with the width, down to zero, rather than ask for room.
    return { margins.left() + margins.right(), margins.top() + margins.bottom() };
}

void AdaptiveGridLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGridLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        // Empty (hidden) items are dropped before the rows fill, so later items move up into their
        // cells.
        if (!item->isEmpty())
            shown.append(item);
    }
    const int gap = spacing();
    int top = area.top();
    int row = 0;
    for (qsizetype first = 0, columns = 0; first < shown.size(); first += columns, ++row) {
        if (first > 0)
            top += m_rowSpacing >= 0 ? m_rowSpacing : gap;
        columns = columnCount(row, area.width());
        // Width 500, 3 columns and a gap of 10 give (500 - 20) / 3 = 160 for each column.
        int columnWidth = std::max(0, int((area.width() - (columns - 1) * gap) / columns));
        if (m_maximumColumnWidth > 0)
            columnWidth = std::min(columnWidth, Typography::scaled(m_maximumColumnWidth));
        const qsizetype end = std::min(shown.size(), first + columns);
        int rowHeight = 0;
        for (qsizetype index = first; index < end; ++index) {
            QLayoutItem *item = shown[index];
            const int height
                = item->hasHeightForWidth() ? item->heightForWidth(columnWidth) : item->sizeHint().height();
            // A row is as high as its tallest item, by height for width or by size hint, and never
            // below any item's minimum height.
            rowHeight = std::max({ rowHeight, height, item->minimumSize().height() });
        }
        if (apply) {
            for (qsizetype index = first; index < end; ++index) {
                const int column = int(index - first);
                shown[index]->setGeometry(
                    QRect(area.left() + column * (columnWidth + gap), top, columnWidth, rowHeight));
            }
        }
        top += rowHeight;
    }
    const QMargins margins = contentsMargins();
    // area.top() already lies below the top margin, so that offset is taken off before both
    // margins are added back.
    return top - area.top() + margins.top() + margins.bottom();
}

} // namespace velmorant::ui
