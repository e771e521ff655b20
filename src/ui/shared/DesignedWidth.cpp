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
    // Runs until the area's last destructor has deleted this keeper: by then the area is only a
    // QWidget, so nothing here calls into it before the event's type says it is one this keeper
    // acts on, and those are never sent to a widget being destroyed.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Resize: // the content narrows or widens with its window, and the viewport with it
            if (watched != m_area)
                apply();
            break;
        case QEvent::Show:
        case QEvent::ParentChange:
            if (watched == m_area)
                apply();
            break;
        default:
            break;
        }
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
