/*
 * Watches logind on the system bus for sleep and wake, and holds a delay inhibitor while awake so
 * will-sleep work can finish before suspend. The constructor subscribes to PrepareForSleep and
 * asks for the inhibitor. On sleep the descriptor moves into a SleepDelay handed to listeners; on
 * wake a fresh one is requested. m_taking and the held descriptor keep at most one Inhibit call
 * outstanding.
 */
#include "platform/LogindSleepWakeSource.h"

#include "platform/Log.h"

#include <QCoroDBus>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QPointer>

namespace velmorant {

namespace {

const Log logindSleepWakeSourceLog("Battery");

const QString logindService = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString logindManager = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepWakeSource::LogindSleepWakeSource(QDBusConnection bus, QObject *parent)
    : SleepWakeSource(parent)
    , m_bus(std::move(bus))
{
    if (!m_bus.isConnected()) {
        logindSleepWakeSourceLog.info(QStringLiteral("No system bus; sleep and wake will not be observed"));
        return;
    }
    m_bus.connect(logindService, logindPath, logindManager, QStringLiteral("PrepareForSleep"), this,
        SLOT(onPrepareForSleep(bool)));
    // The returned task is not awaited; it runs on its own until logind replies.
    takeInhibitor();
}

void LogindSleepWakeSource::onPrepareForSleep(bool start)
{
    if (!start) {
        takeInhibitor();
        Q_EMIT didWake();
        return;
    }
    // The inhibitor closes when the last copy of the delay goes, whoever holds it.
    SleepDelay delay([inhibitor = std::exchange(m_inhibitor, QDBusUnixFileDescriptor())]() mutable {
        inhibitor = QDBusUnixFileDescriptor();
    });
    Q_EMIT inhibitorChanged();
    Q_EMIT willSleep(delay);
}

QCoro::Task<void> LogindSleepWakeSource::takeInhibitor()
{
    // A failed Inhibit leaves both false, so the next wake retries; a call made while one is
    // pending does nothing.
    if (m_taking || m_inhibitor.isValid())
        co_return;
    m_taking = true;
    QPointer<LogindSleepWakeSource> self(this);
    QDBusMessage call
        = QDBusMessage::createMethodCall(logindService, logindPath, logindManager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Velmorant")
         << QStringLiteral("Saving the battery history before sleep") << QStringLiteral("delay");
    const QDBusPendingReply<QDBusUnixFileDescriptor> pending = m_bus.asyncCall(call);
    const QDBusPendingReply<QDBusUnixFileDescriptor> reply = co_await pending;
    // The source may be destroyed while the call waits; once self is null no member is touched,
    // m_taking included.
    if (!self)
        co_return;
    m_taking = false;
    if (reply.isError()) {
        logindSleepWakeSourceLog.info(QStringLiteral("No sleep delay inhibitor: ") + reply.error().message());
        co_return;
    }
    m_inhibitor = reply.value();
    Q_EMIT inhibitorChanged();
}

} // namespace velmorant
