#include "ui/shared/PaletteFollower.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace velmorant::ui {

namespace {

const QString followerName = QStringLiteral("PaletteFollower");

// Watches the widget and its parent: a widget with a style sheet hears of no palette change of its
// own, but its parent does.
class PaletteFollower : public QObject
{
public:
    explicit PaletteFollower(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        setObjectName(followerName);
        widget->installEventFilter(this);
        watchParent();
    }

    void setApply(std::function<void(QWidget *)> apply) { m_apply = std::move(apply); }

    void run()
    {
        // What `apply` sets sends the widget a palette change of its own.
        if (m_running)
            return;
        m_running = true;
        m_apply(m_widget);
        m_running = false;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::ParentChange) {
            watchParent();
            run();
        } else if (event->type() == QEvent::PaletteChange) {
            run();
        }
        return false;
    }

private:
    void watchParent()
    {
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_parent = m_widget->parentWidget();
        if (m_parent)
            m_parent->installEventFilter(this);
    }

    QWidget *m_widget;
    QPointer<QWidget> m_parent;
    std::function<void(QWidget *)> m_apply;
    bool m_running = false;
};

} // namespace

QPalette inheritedPalette(const QWidget *widget)
{
    const QWidget *parent = widget->parentWidget();
    return parent ? parent->palette() : QApplication::palette(widget);
}

void followPalette(QWidget *widget, std::function<void(QWidget *)> apply)
{
    // Only this file names a child so.
    auto *follower
        = static_cast<PaletteFollower *>(widget->findChild<QObject *>(followerName, Qt::FindDirectChildrenOnly));
    if (!follower)
        follower = new PaletteFollower(widget);
    follower->setApply(std::move(apply));
    follower->run();
}

} // namespace velmorant::ui
