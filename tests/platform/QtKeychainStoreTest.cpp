/*
 * Runs the QtKeychain-backed store against a Secret Service keyring on a private session bus that
 * every test in the suite shares. The session is created once per suite and points
 * DBUS_SESSION_BUS_ADDRESS at that bus before any keychain job runs. Tests skip when the keyring
 * gives a skip reason. The single test writes, reads, replaces and removes a binary item, and
 * checks the keyring's own item count after each step.
 */
#include "platform/QtKeychainStore.h"
#include "support/Await.h"
#include "support/PrivateBus.h"
#include "support/UnlockedKeyring.h"

#include <gtest/gtest.h>

namespace qt_keychain_store_test {

using namespace velmorant;

namespace {

// The keyring on a private session bus whose address is set for the whole process before the
// first keychain job, because QtKeychain picks its backend and libsecret its connection once per
// process.
class KeyringSession
{
public:
    KeyringSession()
    {
        // The address is exported only when the keyring is usable; otherwise the process keeps its
        // original session bus.
        if (!m_keyring.skipReason())
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().toUtf8());
    }

    const char *skipReason() const { return m_keyring.skipReason(); }
    int itemsMatching(const QString &service, const QString &account)
    {
        return m_keyring.itemsMatching(service, account);
    }

private:
    test::PrivateBus m_bus;
    // Declared after m_bus, so it is built once the bus exists and destroyed before the bus is.
    test::UnlockedKeyring m_keyring { m_bus };
};

class QtKeychainStoreTest : public testing::Test
{
protected:
    // Created once per suite because the bus address must be set before the first keychain job and
    // cannot change afterwards.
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
    // The explicit length of 12 keeps the leading NUL and the high bytes; a C-string constructor
    // would stop at the first zero.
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

    // Removing the item counts as not failed, and the second remove shows that removing an absent
    // item does not fail either.
    EXPECT_FALSE(test::await(store.remove(service, account)).isFailed());
    EXPECT_TRUE(test::await(store.read(service, account)).isAbsent());
    EXPECT_EQ(session->itemsMatching(service, account), 0);
    EXPECT_FALSE(test::await(store.remove(service, account)).isFailed());
}

} // namespace

} // namespace qt_keychain_store_test
