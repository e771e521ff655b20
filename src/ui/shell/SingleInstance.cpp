/*
 * claim first tries to connect to the socket. If a running copy answers, it writes the reopen
 * message and returns forwarded. If the socket file exists but refuses the connection, the file is
 * removed, and then this process listens. As the server, acceptConnection gives each client a
 * deadline and a bounded read buffer. readMessage gathers that client's bytes in socket properties
 * until two lines have ended, then emits reopenRequested at most once per connection.
 */
#include "ui/shell/SingleInstance.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

namespace velmorant::ui {

namespace {

const Log &shellLog()
{
    static const Log log("SingleInstance");
    return log;
}

// This is the first line of a message; the second line is the token, and each line ends with a
// newline.
constexpr QByteArrayView reopenCommand = "reopen";

} // namespace

QString SingleInstance::socketPath(bool interfaceTests)
{
    // Qt checks that the folder belongs to the user and is 0700 (it repairs or replaces it otherwise).
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // With no runtime location the path is empty, and claim later fails without a socket.
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(QString::fromLatin1(AppPaths::bundleIdentifier)
        + (interfaceTests ? QStringLiteral(".UITests.socket") : QStringLiteral(".socket")));
}

bool SingleInstance::isAcceptableToken(const QByteArray &token)
{
    // A 201-byte token is refused. Every byte must lie between 0x21 and 0x7e, so a single space or
    // control character refuses the whole token; an empty token passes.
    if (token.size() > maxTokenLength)
        return false;
    return std::all_of(token.begin(), token.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

QByteArray SingleInstance::startupToken()
{
    // The first variable that is set decides. A set but unacceptable XDG_ACTIVATION_TOKEN yields
    // empty, without falling back to DESKTOP_STARTUP_ID.
    for (const char *name : { "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID" }) {
        const QByteArray token = qgetenv(name);
        if (!token.isEmpty())
            return isAcceptableToken(token) ? token : QByteArray();
    }
    return {};
}

SingleInstance::SingleInstance(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_path(std::move(socketPath))
{
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Claim SingleInstance::claim(const QByteArray &token)
{
    if (m_path.isEmpty()) {
        shellLog().warning(QStringLiteral("No private runtime folder: running without the single-instance socket"));
        return Claim::failed;
    }
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (socket.waitForConnected(messageTimeoutMs)) {
        // The message is "reopen", a newline, the token or nothing, and a newline. Both newlines
        // are always written, so the server's split always sees three parts.
        socket.write(reopenCommand.toByteArray() + '\n' + (isAcceptableToken(token) ? token : QByteArray()) + '\n');
        const bool sent = socket.waitForBytesWritten(messageTimeoutMs);
        socket.disconnectFromServer();
        // sent only means the bytes were written within the timeout; no reply is awaited.
        if (sent)
            return Claim::forwarded;
        shellLog().warning(QStringLiteral("The running copy did not take the reopen request"));
        return Claim::failed;
    }
    // ServerNotFoundError means there is no socket to reach, so listening can go ahead. Any other
    // error leaves the socket file alone and gives up.
    const QLocalSocket::LocalSocketError error = socket.error();
    if (error == QLocalSocket::ConnectionRefusedError) {
        // A socket file nothing listens on: left by a copy that ended without removing it.
        QFile::remove(m_path);
    } else if (error != QLocalSocket::ServerNotFoundError) {
        shellLog().warning(
            QStringLiteral("The single-instance socket cannot be reached: %1").arg(socket.errorString()));
        return Claim::failed;
    }

    m_server = new QLocalServer(this);
    // UserAccessOption limits the socket to the current user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        shellLog().warning(
            QStringLiteral("Cannot listen on the single-instance socket: %1").arg(m_server->errorString()));
        // The server is deleted and the pointer cleared, so nothing is left listening after a
        // failure.
        delete m_server;
        m_server = nullptr;
        return Claim::failed;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return Claim::primary;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        // A buffer one byte larger than maxMessageBytes is enough for readMessage to tell that a
        // message is too long.
        socket->setReadBufferSize(maxMessageBytes + 1);
        // The deadline timer is a child of the socket and dies with it. A client that stays
        // connected past messageTimeoutMs is deleted.
        auto *deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, &QObject::deleteLater);
        deadline->start(messageTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // readMessage also runs on disconnect, to pick up data that arrived along with the close.
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { readMessage(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void SingleInstance::readMessage(QLocalSocket *socket)
{
    if (socket->property("handled").toBool())
        return;
    // Partial data is kept in the "buffer" property between calls, because one message can arrive
    // over several reads.
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    if (buffer.size() > maxMessageBytes) {
        socket->setProperty("handled", true);
        socket->abort();
        return;
    }
    // "reopen\nabc\n" splits into "reopen", "abc" and an empty last part. With fewer than three
    // parts, the second newline has not arrived yet.
    const QList<QByteArray> lines = buffer.split('\n');
    // Complete once the command line and the token line have both ended.
    if (lines.size() < 3) {
        socket->setProperty("buffer", buffer);
        // A socket that is no longer connected will bring no more data, so its incomplete message
        // is dropped.
        if (socket->state() != QLocalSocket::ConnectedState)
            socket->setProperty("handled", true);
        return;
    }
    // The socket is marked handled before the disconnect, because the disconnected signal calls
    // readMessage again.
    socket->setProperty("handled", true);
    socket->disconnectFromServer();
    if (lines.at(0) != reopenCommand) {
        shellLog().warning(QStringLiteral("Ignored an unknown message on the single-instance socket"));
        return;
    }
    const QByteArray token = lines.at(1);
    // The token is checked again on this side, and an unacceptable one reaches the signal as
    // empty.
    Q_EMIT reopenRequested(isAcceptableToken(token) ? token : QByteArray());
}

} // namespace velmorant::ui
