#pragma once

#include <QObject>

#include <functional>
#include <memory>

namespace velmorant {

// Holds off a suspend while any copy is alive; the last copy to go lets the system sleep.
class SleepDelay
{
public:
    SleepDelay() = default;
    explicit SleepDelay(std::function<void()> onRelease)
        : m_hold(nullptr, [onRelease = std::move(onRelease)](void *) { onRelease(); })
    {
    }

    // Gives up this copy's share before it goes out of scope.
    void release() { m_hold.reset(); }

private:
    std::shared_ptr<void> m_hold;
};

// Tells when the computer is about to sleep and when it has woken.
class SleepWakeSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // Work that must finish before the suspend keeps a copy of the delay until it is done.
    void willSleep(velmorant::SleepDelay delay);
    void didWake();
};

} // namespace velmorant
