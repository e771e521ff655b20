#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace velmorant::ui {

// One running copy per user: the first launch listens on a socket in the user's runtime folder,
// a later one sends "reopen" with its startup token and exits. Only that message is accepted.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 maxMessageBytes = 1024;
    static constexpr int messageTimeoutMs = 2000;
    static constexpr int maxTokenLength = 200;

    enum class Claim {
        primary, // this process listens
        forwarded, // a running copy took the reopen: exit 0
        failed, // neither: run without the socket
    };

    // "$XDG_RUNTIME_DIR/com.pennavorthltd.Velmorant.socket" (".UITests.socket" for interface
    // tests); empty when there is no private runtime folder.
    static QString socketPath(bool interfaceTests);
    // The launch's startup token (XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID) when it is at most
    // 200 printable ASCII characters; empty otherwise.
    static QByteArray startupToken();
    static bool isAcceptableToken(const QByteArray &token);

    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Connects to a running copy (a bounded wait, before any store exists) and hands it the
    // reopen; otherwise listens. A socket file is removed only when nothing listens on it.
    Claim claim(const QByteArray &token);

Q_SIGNALS:
    // A later launch asked for the main window; `token` is empty or acceptable.
    void reopenRequested(const QByteArray &token);

private:
    void acceptConnection();
    void readMessage(QLocalSocket *socket);

    QString m_path;
    QLocalServer *m_server = nullptr;
};

} // namespace velmorant::ui
