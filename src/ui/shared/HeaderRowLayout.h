#pragma once

#include <QLayout>
#include <QList>

namespace velmorant::ui {

// A header's row: the first item (a title) at the leading edge and the others (its buttons) at
// the trailing edge, centred on one line where they fit beside the title; where they do not, the
// title takes the whole width and the others go on a line under it, from the leading edge.
class HeaderRowLayout : public QLayout
{
public:
    explicit HeaderRowLayout(int spacing, QWidget *parent = nullptr);
    ~HeaderRowLayout() override;

    // Between the title's line and the buttons' line when they stack; the spacing by default.
    void setLineSpacing(int spacing);
    // Whether the items share one line at this width.
    bool fitsOnOneLine(int width) const;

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

private:
    QList<QLayoutItem *> shownTrailing() const;
    QLayoutItem *shownLeading() const;
    // The trailing items' width side by side.
    int trailingWidth(bool minimum) const;
    // What the items need on one line, margins included.
    int oneLineWidth() const;
    // Lays the items out in `rect` (when `apply`) and answers the height used.
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_lineSpacing = -1;
};

} // namespace velmorant::ui
