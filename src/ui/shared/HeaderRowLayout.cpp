/*
 * Lays out a title and its buttons: item 0 is the leading title and every later item trails. Size
 * queries and setGeometry all go through arrange, which measures only when apply is false. arrange
 * chooses one line or two by comparing the whole width, margins included, with oneLineWidth. It
 * then either centres every item vertically on one row or stacks the buttons under the title.
 * Empty (hidden) items are skipped in both roles, and the layout owns its items and deletes them
 * when destroyed.
 */
#include "ui/shared/HeaderRowLayout.h"

#include <QWidget>

namespace velmorant::ui {

namespace {

int heightAt(QLayoutItem *item, int width)
{
    // A wrapping title's height depends on the width it gets, so height-for-width is asked when
    // the item supports it.
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

HeaderRowLayout::HeaderRowLayout(int spacing, QWidget *parent)
    : QLayout(parent)
{
    setSpacing(spacing);
}

HeaderRowLayout::~HeaderRowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void HeaderRowLayout::setLineSpacing(int spacing)
{
    m_lineSpacing = spacing;
    invalidate();
}

void HeaderRowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *HeaderRowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

QLayoutItem *HeaderRowLayout::shownLeading() const
{
    // Only index 0 can lead; if it is hidden there is no title, and it is never treated as a
    // button.
    return !m_items.isEmpty() && !m_items.first()->isEmpty() ? m_items.first() : nullptr;
}

QList<QLayoutItem *> HeaderRowLayout::shownTrailing() const
{
    QList<QLayoutItem *> shown;
    for (qsizetype index = 1; index < m_items.size(); ++index) {
        if (!m_items[index]->isEmpty())
            shown.append(m_items[index]);
    }
    return shown;
}

int HeaderRowLayout::trailingWidth(bool minimum) const
{
    const QList<QLayoutItem *> trailing = shownTrailing();
    // One spacing between each pair of buttons, none for zero or one. For example, buttons of 80,
    // 60 and 40 with spacing 6 give 180 + 12 = 192.
    int width = std::max<int>(0, int(trailing.size()) - 1) * spacing();
    for (QLayoutItem *item : trailing)
        width += minimum ? item->minimumSize().width() : item->sizeHint().width();
    return width;
}

int HeaderRowLayout::oneLineWidth() const
{
    const QMargins margins = contentsMargins();
    const QLayoutItem *leading = shownLeading();
    const int trailing = trailingWidth(false);
    int width = trailing + margins.left() + margins.right();
    // The gap between title and buttons counts only when there is some trailing width.
    if (leading)
        width += leading->sizeHint().width() + (trailing > 0 ? spacing() : 0);
    return width;
}

bool HeaderRowLayout::fitsOnOneLine(int width) const
{
    return oneLineWidth() <= width;
}

int HeaderRowLayout::heightForWidth(int width) const
{
    // A zero-height rectangle is enough, because arrange only reads the width when it is not
    // applying.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize HeaderRowLayout::sizeHint() const
{
    // The preferred width is the single-line width, so the layout asks to keep everything on one
    // line.
    const int width = oneLineWidth();
    return { width, heightForWidth(width) };
}

QSize HeaderRowLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    const QLayoutItem *leading = shownLeading();
    // Stacked mode puts the title and the buttons on separate lines, so the minimum is the wider
    // of the two rather than their sum. Height is left to heightForWidth.
    const int width = std::max(leading ? leading->minimumSize().width() : 0, trailingWidth(true));
    return { width + margins.left() + margins.right(), margins.top() + margins.bottom() };
}

void HeaderRowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int HeaderRowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QMargins margins = contentsMargins();
    QLayoutItem *leading = shownLeading();
    const QList<QLayoutItem *> trailing = shownTrailing();
    // The full width is used, margins included, to match how oneLineWidth counts them.
    const bool oneLine = fitsOnOneLine(rect.width());

    const int trailingSpace = trailing.isEmpty() ? 0 : trailingWidth(false) + (leading ? spacing() : 0);
    // On one line the title gives up room for the buttons and the gap; stacked, it gets the whole
    // width. Its height is asked at that width.
    const int leadingWidth = oneLine ? area.width() - trailingSpace : area.width();
    const int leadingHeight = leading ? heightAt(leading, leadingWidth) : 0;
    int trailingHeight = 0;
    for (QLayoutItem *item : trailing)
        trailingHeight = std::max(trailingHeight, item->sizeHint().height());

    int height = 0;
    if (oneLine) {
        height = std::max(leadingHeight, trailingHeight);
        if (apply) {
            if (leading)
                leading->setGeometry(
                    QRect(area.left(), area.top() + (height - leadingHeight) / 2, leadingWidth, leadingHeight));
            // Right-aligns the buttons; the +1 is needed because QRect::right() is left + width −
            // 1.
            int x = area.right() + 1 - trailingWidth(false);
            for (QLayoutItem *item : trailing) {
                const QSize size = item->sizeHint();
                item->setGeometry(QRect(x, area.top() + (height - size.height()) / 2, size.width(), size.height()));
                x += size.width() + spacing();
            }
        }
    } else {
        // The gap appears only when both lines exist; a line spacing of −1 means the item spacing
        // is used.
        const int gap = leading && !trailing.isEmpty() ? (m_lineSpacing >= 0 ? m_lineSpacing : spacing()) : 0;
        height = leadingHeight + gap + trailingHeight;
        if (apply) {
            if (leading)
                leading->setGeometry(QRect(area.left(), area.top(), leadingWidth, leadingHeight));
            // Each button as wide as it asks, narrower only when the line is narrower than all of them.
            const int room = area.width() - std::max<int>(0, int(trailing.size()) - 1) * spacing();
            const int wanted = trailingWidth(false) - std::max<int>(0, int(trailing.size()) - 1) * spacing();
            int x = area.left();
            const int top = area.top() + leadingHeight + gap;
            for (QLayoutItem *item : trailing) {
                const QSize size = item->sizeHint();
                // Shrinks the buttons in proportion, each no narrower than its minimum. For
                // example, with an area of 162, spacing 6 and buttons of 80, 60 and 40, room is
                // 150 and wanted is 180, so the widths become 66, 50 and 33.
                const int width = wanted > room && wanted > 0
                    ? std::max(item->minimumSize().width(), size.width() * room / wanted)
                    : size.width();
                item->setGeometry(QRect(x, top, width, size.height()));
                x += width + spacing();
            }
        }
    }
    // The margins removed for the content area are added back to the reported height.
    return height + margins.top() + margins.bottom();
}

} // namespace velmorant::ui
