/*
 * Waits for a tray host by reading the watcher's IsStatusNotifierHostRegistered property and
 * listening for its StatusNotifierHostRegistered signal, both raced against a single-shot
 * deadline. start() arms the deadline, subscribes, and asks once at once; each later registration
 * of the watcher service asks again. finish() is the only exit and guards on m_done, so finished
 * fires once, from whichever of signal, positive answer or deadline comes first.
 */
#include "ui/shell/StatusNotifierWait.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace velmorant::ui {

namespace {

const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

} // namespace

StatusNotifierWait::StatusNotifierWait(QDBusConnection bus, int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    m_deadline.setSingleShot(true);
    m_deadline.setInterval(timeoutMs);
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(false); });
}

void StatusNotifierWait::start()
{
    if (!m_bus.isConnected()) {
        // A disconnected bus cannot answer; finishing on the next turn rather than here lets a
        // caller that connects to finished after start() still receive it.
        QTimer::singleShot(0, this, [this] { finish(false); });
        return;
    }
    m_deadline.start();
    auto *services = new QDBusServiceWatcher(watcherService, m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(services, &QDBusServiceWatcher::serviceRegistered, this, &StatusNotifierWait::ask);
    m_bus.connect(watcherService, watcherPath, watcherInterface, QStringLiteral("StatusNotifierHostRegistered"), this,
        SLOT(hostRegistered()));
    ask();
}

void StatusNotifierWait::hostRegistered()
{
    finish(true);
}

void StatusNotifierWait::ask()
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << watcherInterface << QStringLiteral("IsStatusNotifierHostRegistered");
    // Each property read may wait up to 2000 ms for its reply.
    auto *call = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 2000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call] {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError() && reply.value().variant().toBool()) {
            finish(true);
            return;
        }
        // An error reply, such as when no watcher service is on the bus yet, counts as no host;
        // only the first negative answer raises hostMissing, and none after finishing.
        if (!m_answered && !m_done) {
            m_answered = true;
            Q_EMIT hostMissing();
        }
    });
}

void StatusNotifierWait::finish(bool registered)
{
    if (m_done)
        return;
    m_done = true;
    m_deadline.stop();
    Q_EMIT finished(registered);
}

} // namespace velmorant::ui
