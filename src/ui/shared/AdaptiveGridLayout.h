#pragma once

#include <QLayout>
#include <QList>

namespace velmorant::ui {

// Items in rows of equal columns, filled from the leading edge: as many columns as fit at the
// minimum width (given for the reference font, grown with the desktop's), or the counts given row by row (the last
// count repeats); each row as high as its highest item, every item stretched to its cell. Hidden items take no cell.
class AdaptiveGridLayout : public QLayout
{
public:
    AdaptiveGridLayout(int minimumColumnWidth, int spacing, QWidget *parent = nullptr);
    ~AdaptiveGridLayout() override;

    // Fixed column counts row by row; empty: adaptive.
    void setColumnsPerRow(const QList<int> &columns);
    // Between rows; the column spacing by default.
    void setRowSpacing(int spacing);
    // Adaptive columns grow no wider than this and keep to the leading edge; 0: no limit.
    void setMaximumColumnWidth(int width);
    // The number of columns of a row at a content width.
    int columnCount(int row, int width) const;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;
    void invalidate() override;

private:
    // Lays the items out in `rect` (when `apply`) and answers the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_minimumColumnWidth;
    QList<int> m_columnsPerRow;
    int m_rowSpacing = -1;
    int m_maximumColumnWidth = 0;
    // The last height asked for, until the items change: a layout pass asks each level several times.
    mutable int m_cachedWidth = -1;
    mutable int m_cachedHeight = 0;
};

} // namespace velmorant::ui
