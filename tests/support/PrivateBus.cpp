#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

namespace velmorant::test {

namespace {

const QString python = QStringLiteral("/usr/bin/python3");

// Probes by importing the modules in a child interpreter; a missing file, a run longer than ten
// seconds or a non-zero exit all count as absent.
bool pythonHasDBus()
{
    if (!QFileInfo::exists(python))
        return false;
    QProcess probe;
    probe.start(python,
        { QStringLiteral("-c"), QStringLiteral("import dbus, dbus.mainloop.glib; from gi.repository import GLib") });
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

} // namespace

PrivateBus::PrivateBus()
{
    if (!pythonHasDBus())
        return;
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    if (!m_daemon.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(10000);
    QByteArray output;
    // Reads until a newline arrives, since the address may come in several chunks; all the waits
    // share one ten-second deadline.
    while (!output.contains('\n') && !deadline.hasExpired() && m_daemon.waitForReadyRead(int(deadline.remainingTime())))
        output += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(output.trimmed());
}

PrivateBus::~PrivateBus()
{
    for (const QString &name : std::as_const(m_connectionNames))
        QDBusConnection::disconnectFromBus(name);
    for (auto &service : m_services) {
        service->terminate();
        if (!service->waitForFinished(3000))
            service->kill();
        service->waitForFinished(3000);
    }
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

QDBusConnection PrivateBus::connect(const QString &connectionName)
{
    // Each name is kept so that the destructor can disconnect it.
    m_connectionNames << connectionName;
    return QDBusConnection::connectToBus(m_address, connectionName);
}

QProcess *PrivateBus::startService(const QString &scriptPath, const QString &busName, const QStringList &arguments)
{
    if (!isRunning())
        return nullptr;
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(python, QStringList { scriptPath } + arguments);
    if (!process->waitForStarted(5000))
        return nullptr;
    QProcess *started = process.get();
    m_services.push_back(std::move(process));

    // Polls every 20 ms on a connection of its own until the service owns its name, and gives up
    // early when the process exits; a failed process still stays in m_services and is stopped at
    // destruction.
    QDBusConnection probe = connect(QStringLiteral("velmorant-probe-") + busName);
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (probe.interface()->isServiceRegistered(busName))
            return started;
        if (started->state() == QProcess::NotRunning)
            return nullptr;
        QThread::msleep(20);
    }
    return nullptr;
}

} // namespace velmorant::test
