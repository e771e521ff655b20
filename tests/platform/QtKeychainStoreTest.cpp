#include "platform/QtKeychainStore.h"
#include "support/Await.h"
#include "support/PrivateBus.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace qt_keychain_store_test {

using namespace velmorant;

namespace {

const QString secretsName = QStringLiteral("org.freedesktop.secrets");

// An unlocked gnome-keyring (secrets only) on a private session bus, in temporary folders. The
// bus address is set for the whole process before the first keychain job, because QtKeychain
// picks its backend and libsecret its connection once per process.
class KeyringSession
{
public:
    KeyringSession()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
        if (daemon.isEmpty() || !m_bus.isRunning() || !m_home.isValid()) {
            m_skipReason = "gnome-keyring-daemon or a private bus is unavailable";
            return;
        }
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), m_home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        m_daemon.setProcessEnvironment(environment);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(daemon,
            { QStringLiteral("--unlock"), QStringLiteral("--foreground"), QStringLiteral("--components=secrets") });
        if (!m_daemon.waitForStarted(5000)) {
            m_skipReason = "gnome-keyring-daemon did not start";
            return;
        }
        m_daemon.write("keyring-test-password\n");
        m_daemon.waitForBytesWritten(5000); // written from the event loop otherwise, which is not running here
        m_daemon.closeWriteChannel();

        // Until the daemon owns the name, the bus would start a keyring of its own, with no
        // unlocked collection.
        QDBusConnection probe = m_bus.connect(QStringLiteral("keyring-probe"));
        QDeadlineTimer deadline(10000);
        while (!probe.interface()->isServiceRegistered(secretsName)) {
            if (deadline.hasExpired() || m_daemon.state() == QProcess::NotRunning) {
                m_skipReason = "gnome-keyring-daemon did not take the secrets name";
                return;
            }
            QThread::msleep(20);
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    }

    ~KeyringSession()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            if (!m_daemon.waitForFinished(3000))
                m_daemon.kill();
            m_daemon.waitForFinished(3000);
        }
    }

    const char *skipReason() const { return m_skipReason; }

    // The Secret Service's own answer: items with these attributes.
    int itemsMatching(const QString &service, const QString &account)
    {
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusConnection connection = m_bus.connect(QStringLiteral("keyring-search"));
        QDBusMessage call = QDBusMessage::createMethodCall(secretsName, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
        QMap<QString, QString> attributes { { QStringLiteral("xdg:schema"), QStringLiteral("org.qt.keychain") },
            { QStringLiteral("server"), service }, { QStringLiteral("user"), account } };
        call << QVariant::fromValue(attributes);
        const QDBusMessage reply = connection.call(call, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return -1;
        const auto unlocked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
        const auto locked = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(1));
        return int(unlocked.size() + locked.size());
    }

private:
    test::PrivateBus m_bus;
    QTemporaryDir m_home;
    QProcess m_daemon;
    const char *m_skipReason = nullptr;
};

class QtKeychainStoreTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { session = new KeyringSession; }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }
    void SetUp() override
    {
        if (session->skipReason())
            GTEST_SKIP() << session->skipReason();
    }

    static KeyringSession *session;
    QtKeychainStore store;
};

KeyringSession *QtKeychainStoreTest::session = nullptr;

TEST_F(QtKeychainStoreTest, RoundTripsBinaryItemsOnTheSecretService)
{
    const QString service = QStringLiteral("com.pennavorthltd.app.device-signing-key-v2");
    const QString account = QStringLiteral("private-key");
    const QByteArray first("\x00\x01\xff\x80 binary\n", 12);
    const QByteArray second(32, '\xAB');

    EXPECT_TRUE(test::await(store.read(service, account)).isAbsent());
    EXPECT_TRUE(test::await(store.write(service, account, first)).isDone());
    KeychainResult read = test::await(store.read(service, account));
    ASSERT_TRUE(read.isDone()) << read.message.toStdString();
    EXPECT_EQ(read.data, first);
    EXPECT_EQ(session->itemsMatching(service, account), 1);

    // A write replaces the item instead of adding a second one.
    EXPECT_TRUE(test::await(store.write(service, account, second)).isDone());
    EXPECT_EQ(test::await(store.read(service, account)).data, second);
    EXPECT_EQ(session->itemsMatching(service, account), 1);
    EXPECT_TRUE(test::await(store.read(service, QStringLiteral("other-account"))).isAbsent());

    EXPECT_FALSE(test::await(store.remove(service, account)).isFailed());
    EXPECT_TRUE(test::await(store.read(service, account)).isAbsent());
    EXPECT_EQ(session->itemsMatching(service, account), 0);
    EXPECT_FALSE(test::await(store.remove(service, account)).isFailed());
}

} // namespace

} // namespace qt_keychain_store_test
