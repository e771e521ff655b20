/*
 * Starts gnome-keyring-daemon with only its secrets component on the given private bus, with its
 * home, XDG folders and runtime folder all inside a temporary directory. The constructor never
 * throws: it either returns with the daemon owning the Secret Service name, or stops early and
 * leaves a reason in m_skipReason for the test to skip on. The bus must already be running when
 * the object is built. itemsMatching then asks the daemon directly through SearchItems, and the
 * destructor stops the process.
 */
#include "support/UnlockedKeyring.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

namespace velmorant::test {

namespace {

// The Secret Service's bus name; the constructor waits for it and itemsMatching sends its search
// to it.
const QString secretsName = QStringLiteral("org.freedesktop.secrets");

} // namespace

UnlockedKeyring::UnlockedKeyring(PrivateBus &bus)
    : m_bus(bus)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    // Any missing prerequisite returns before the daemon is started, so the destructor finds it
    // not running and has nothing to stop.
    if (daemon.isEmpty() || !m_bus.isRunning() || !m_home.isValid()) {
        m_skipReason = "gnome-keyring-daemon or a private bus is unavailable";
        return;
    }
    // A fresh, empty environment rather than a copy of the system one, so only the variables
    // inserted below reach the daemon.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
    // Points the daemon at the private bus instead of the user's session bus.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    m_daemon.setProcessEnvironment(environment);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(
        daemon, { QStringLiteral("--unlock"), QStringLiteral("--foreground"), QStringLiteral("--components=secrets") });
    if (!m_daemon.waitForStarted(5000)) {
        m_skipReason = "gnome-keyring-daemon did not start";
        return;
    }
    // With --unlock the daemon reads the unlock password from its standard input; the newline ends
    // it, and closing the write channel afterwards marks the end of that input.
    m_daemon.write("keyring-test-password\n");
    m_daemon.waitForBytesWritten(5000); // written from the event loop otherwise, which may not be running
    m_daemon.closeWriteChannel();

    // Polls from its own connection with sleeps rather than the event loop, for up to 10 s in 20
    // ms steps, and gives up early if the daemon has exited.
    QDBusConnection probe = m_bus.connect(QStringLiteral("keyring-probe"));
    QDeadlineTimer deadline(10000);
    while (!probe.interface()->isServiceRegistered(secretsName)) {
        if (deadline.hasExpired() || m_daemon.state() == QProcess::NotRunning) {
            m_skipReason = "gnome-keyring-daemon did not take the secrets name";
            return;
        }
        QThread::msleep(20);
    }
}

UnlockedKeyring::~UnlockedKeyring()
{
    // Asks politely first, kills after 3 s, then waits again so the process has ended before the
    // QProcess is destroyed.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(3000))
            m_daemon.kill();
        m_daemon.waitForFinished(3000);
    }
}

int UnlockedKeyring::itemsMatching(const QString &service, const QString &account)
{
    // The registration lets the QMap travel as a string-to-string D-Bus dictionary, which
    // SearchItems takes.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    QDBusConnection connection = m_bus.connect(QStringLiteral("keyring-search"));
    QDBusMessage call = QDBusMessage::createMethodCall(secretsName, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    // An item counts only when all three attributes match exactly.
    QMap<QString, QString> attributes { { QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain") },
        { QStringLiteral("server"), service }, { QStringLiteral("user"), account } };
    call << QVariant::fromValue(attributes);
    const QDBusMessage reply = connection.call(call, QDBus::Block, 10000);
    // An error reply, no answer within 10 s, or a reply without exactly the two path lists gives
    // -1.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
        return -1;
    const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
    const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
    // Locked and unlocked matches both count: for example, one unlocked and two locked items give
    // 3.
    return int(unlocked.size() + locked.size());
}

} // namespace velmorant::test
