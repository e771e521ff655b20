#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace velmorant::ui {

// A call made once on the next event-loop pass however often it is asked for before then, and
// never after `context` is gone. A member of its context.
class CoalescedCall
{
public:
    CoalescedCall(QObject *context, std::function<void()> call)
        : m_context(context)
        , m_call(std::move(call))
    {
    }

    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, m_context, [this] {
            m_pending = false;
            m_call();
        });
    }

private:
    QObject *m_context;
    std::function<void()> m_call;
    bool m_pending = false;
};

} // namespace velmorant::ui
