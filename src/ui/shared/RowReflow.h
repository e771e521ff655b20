#pragma once

#include <Qt>

#include <vector>

class QBoxLayout;
class QSpacerItem;
class QWidget;

namespace velmorant::ui {

// A row of parts that stacks into a column on narrow widths; the same widgets move between the
// two. Starts as the row the layout was built as; the owner decides when to switch.
class RowReflow
{
public:
    RowReflow() = default;
    RowReflow(QBoxLayout *layout, int wideSpacing, int narrowSpacing);

    // A spacer that grows from `wideWidth` in the row and takes no room when stacked.
    void setSpacer(QSpacerItem *spacer, int wideWidth);
    // Where a part sits in each form.
    void setAlignment(QWidget *part, Qt::Alignment wide, Qt::Alignment narrow);

    bool isWide() const { return m_wide; }
    // Lays the parts out as a row or as a column; false when they already are.
    bool setWide(bool wide);

    // The width left for the row of a panel `width` wide: the panel's and its layout's margins off.
    static int rowWidth(const QWidget *panel, int width);

private:
    struct Part
    {
        QWidget *widget;
        Qt::Alignment wide;
        Qt::Alignment narrow;
    };

    QBoxLayout *m_layout = nullptr;
    int m_wideSpacing = 0;
    int m_narrowSpacing = 0;
    QSpacerItem *m_spacer = nullptr;
    int m_spacerWidth = 0;
    std::vector<Part> m_parts;
    bool m_wide = true;
};

} // namespace velmorant::ui
