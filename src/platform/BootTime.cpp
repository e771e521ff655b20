#include "platform/BootTime.h"

#include <QSocketNotifier>

#include <cmath>
#include <coroutine>
#include <memory>
#include <system_error>
#include <utility>

#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace velmorant {

namespace {

double secondsOn(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

struct Wake
{
    bool done = false;
    bool cancelled = false;
    std::coroutine_handle<> waiter;
};

struct WakeAwaiter
{
    std::shared_ptr<Wake> wake;

    bool await_ready() const noexcept { return wake->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { wake->waiter = waiter; }
    void await_resume() const noexcept { }
};

// A timerfd armed for an absolute CLOCK_BOOTTIME deadline; throws when the system refuses one.
int armedTimer(double deadline)
{
    const int fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "timerfd_create");
    // Far deadlines are capped at about 30,000 years.
    const double capped = std::min(deadline, 1e12);
    itimerspec spec {};
    spec.it_value.tv_sec = time_t(std::floor(capped));
    spec.it_value.tv_nsec = std::min(long((capped - std::floor(capped)) * 1e9), 999'999'999L);
    if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0)
        spec.it_value.tv_nsec = 1; // zero would disarm the timer
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr) != 0) {
        const int error = errno;
        close(fd);
        throw std::system_error(error, std::generic_category(), "timerfd_settime");
    }
    return fd;
}

// One wait: wakes its coroutine when the timer expires, or from the event loop once the token
// is cancelled (never inside cancel() itself). Deletes itself after waking; closes the fd.
class BootTimer : public QObject
{
public:
    BootTimer(int fd, const CancellationToken &token, std::shared_ptr<Wake> wake)
        : m_fd(fd)
        , m_wake(std::move(wake))
        , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            uint64_t expirations = 0;
            if (read(m_fd, &expirations, sizeof expirations) == sizeof expirations)
                fire(false);
        });
        connect(
            token.notifier(), &CancellationState::cancelled, this, [this] { fire(true); }, Qt::QueuedConnection);
    }
    ~BootTimer() override
    {
        delete m_notifier;
        close(m_fd);
    }

private:
    void fire(bool cancelled)
    {
        if (m_wake->done)
            return;
        m_wake->done = true;
        m_wake->cancelled = cancelled;
        m_notifier->setEnabled(false);
        deleteLater();
        if (auto waiter = std::exchange(m_wake->waiter, nullptr))
            waiter.resume();
    }

    int m_fd;
    std::shared_ptr<Wake> m_wake;
    QSocketNotifier *m_notifier;
};

} // namespace

double bootTimeSeconds()
{
    return secondsOn(CLOCK_BOOTTIME);
}

double wallClockSeconds()
{
    return secondsOn(CLOCK_REALTIME);
}

QCoro::Task<void> waitUntilBootTime(double deadline, CancellationToken token)
{
    token.throwIfCancelled();
    if (!(deadline > bootTimeSeconds()))
        co_return;
    auto wake = std::make_shared<Wake>();
    new BootTimer(armedTimer(deadline), token, wake);
    WakeAwaiter awaiter { wake }; // named: a temporary awaiter would be destroyed twice (g++ 12)
    co_await awaiter;
    if (wake->cancelled)
        throw CancelledError();
}

} // namespace velmorant
