// One running copy per user over a local socket.
#include "support/Await.h"
#include "ui/shell/SingleInstance.h"

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace shell_single_instance_test {
namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    // Each test gets a fresh temporary folder, so the socket path never collides with another
    // test's.
    QString path() const { return folder.filePath(QStringLiteral("app.socket")); }
    // Sends raw bytes to the listening copy.
    void sendRaw(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(path());
        // No connection within 2 s fails the helper.
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.waitForBytesWritten(2000);
        // The listening copy lives on this thread, so the 50 ms event pump lets it read the bytes
        // before the socket disconnects.
        test::processEventsUntil([] { return false; }, 50);
        socket.disconnectFromServer();
    }

    QTemporaryDir folder;
};

TEST_F(SingleInstanceTest, ASecondCopyHandsOverTheReopenWithItsToken)
{
    SingleInstance first(path());
    // The first copy finds no listener, becomes primary and listens at the path.
    ASSERT_EQ(first.claim({}), SingleInstance::Claim::primary);
    // The socket file has no read bit for group or others and no write bit for others.
    EXPECT_EQ(QFile::permissions(path()) & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup), 0);
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    SingleInstance second(path());
    // A second copy finds the listener, sends a reopen carrying its token and reports forwarded
    // instead of becoming primary.
    EXPECT_EQ(second.claim("token-123"), SingleInstance::Claim::forwarded);
    ASSERT_TRUE(test::processEventsUntil([&] { return reopened.count() == 1; }));
    // The signal's first argument is the forwarded token.
    EXPECT_EQ(reopened.at(0).at(0).toByteArray(), QByteArray("token-123"));
}

TEST_F(SingleInstanceTest, OnlyAWellFormedReopenIsAccepted)
{
    SingleInstance first(path());
    ASSERT_EQ(first.claim({}), SingleInstance::Claim::primary);
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    // An unknown command, an argument on the reopen line, an overlong token line and a message
    // with no line end: none of them emits.
    sendRaw("quit\n\n");
    sendRaw("reopen --ui-testing-open-main\n\n");
    // A 2000-byte token line gets no reopen at all, unlike the 201-byte token below, which only
    // loses its token.
    sendRaw("reopen\n" + QByteArray(2000, 'a') + "\n");
    sendRaw("reopen"); // never finished
    test::processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(reopened.count(), 0);

    // A token with control characters or over 200 characters is dropped, the reopen kept.
    sendRaw("reopen\nbad\ttoken\n");
    sendRaw("reopen\n" + QByteArray(201, 't') + "\n");
    ASSERT_TRUE(test::processEventsUntil([&] { return reopened.count() == 2; }));
    EXPECT_TRUE(reopened.at(0).at(0).toByteArray().isEmpty());
    EXPECT_TRUE(reopened.at(1).at(0).toByteArray().isEmpty());
}

TEST_F(SingleInstanceTest, AStaleSocketIsReplacedOnlyWhenNothingListens)
{
    // A socket file left by a copy that died: bound, never listened on, closed.
    const QByteArray native = QFile::encodeName(path());
    // A socket bound to the path and closed without ever listening leaves a file that no
    // connection can reach.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // qstrncpy stops at the buffer size and always ends the string with a zero.
    qstrncpy(address.sun_path, native.constData(), sizeof(address.sun_path));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(path()));

    SingleInstance replacing(path());
    // Nothing answers at the stale file, so the claim replaces it and becomes primary.
    EXPECT_EQ(replacing.claim({}), SingleInstance::Claim::primary);
}

TEST_F(SingleInstanceTest, TokensAndSocketNames)
{
    // Letters, digits, underscore, hyphen and colon are accepted; exactly 200 bytes is the largest
    // length allowed; a space or non-ASCII UTF-8 bytes are refused.
    EXPECT_TRUE(SingleInstance::isAcceptableToken("abc_DEF-123:1"));
    EXPECT_TRUE(SingleInstance::isAcceptableToken(QByteArray(200, 'x')));
    EXPECT_FALSE(SingleInstance::isAcceptableToken(QByteArray(201, 'x')));
    EXPECT_FALSE(SingleInstance::isAcceptableToken("with space"));
    EXPECT_FALSE(SingleInstance::isAcceptableToken("caf\xc3\xa9"));

    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // socketPath builds its path in XDG_RUNTIME_DIR, here the test folder, made owner-only before
    // the paths are asked for.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder.path()));
    QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Interface-test runs get their own socket name, so they never reach a normal running copy.
    EXPECT_EQ(SingleInstance::socketPath(false), folder.filePath(QStringLiteral("com.pennavorthltd.Velmorant.socket")));
    EXPECT_EQ(SingleInstance::socketPath(true),
        folder.filePath(QStringLiteral("com.pennavorthltd.Velmorant.UITests.socket")));
    // Puts the earlier value back for later tests.
    qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
} // namespace shell_single_instance_test

} // namespace velmorant::ui
