#include "ui/shared/DesignedWidth.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <utility>

namespace velmorant::ui {

namespace {

const char *const designedWidthProperty = "velmorantDesignedWidth";

// How much narrower than designed the nearest content above the widget is; 0 without one.
int shortfall(const QWidget *widget)
{
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        const QVariant designed = above->property(designedWidthProperty);
        if (designed.isValid())
            return std::max(0, designed.toInt() - above->width());
    }
    return 0;
}

class DesignedWidthKeeper : public QObject
{
public:
    explicit DesignedWidthKeeper(QScrollArea *area)
        : QObject(area)
        , m_area(area)
    {
        area->installEventFilter(this);
        area->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The content narrows or widens with its window, and the area with it.
        const bool resized = watched == m_area->viewport() && event->type() == QEvent::Resize;
        const bool placed
            = watched == m_area && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange);
        if (resized || placed)
            apply();
        return false;
    }

private:
    void apply()
    {
        QWidget *page = m_area->widget();
        if (!page)
            return;
        if (page != m_page) {
            m_page = page;
            m_ownMinimumWidth = page->minimumWidth();
        }
        const int missing = shortfall(m_area);
        // The area's own policy holds but while the page is wider than the content allows.
        if (missing > 0 && !m_ownPolicy) {
            m_ownPolicy = m_area->horizontalScrollBarPolicy();
            m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        } else if (missing == 0 && m_ownPolicy) {
            m_area->setHorizontalScrollBarPolicy(*std::exchange(m_ownPolicy, std::nullopt));
        }
        const int width = std::max(m_ownMinimumWidth, missing > 0 ? m_area->viewport()->width() + missing : 0);
        if (page->minimumWidth() != width)
            page->setMinimumWidth(width);
    }

    QScrollArea *m_area;
    QPointer<QWidget> m_page;
    int m_ownMinimumWidth = 0;
    std::optional<Qt::ScrollBarPolicy> m_ownPolicy;
};

} // namespace

void setDesignedWidth(QWidget *content, int width)
{
    content->setProperty(designedWidthProperty, width);
}

void keepDesignedWidth(QScrollArea *area)
{
    new DesignedWidthKeeper(area);
}

} // namespace velmorant::ui
