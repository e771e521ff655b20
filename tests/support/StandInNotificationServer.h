#pragma once

#include <QDBusConnection>
#include <QJsonObject>
#include <QProcess>

#include <vector>

namespace velmorant::test {

// A stand-in desktop notification server on a private session bus (dbus-run-session running
// fixtures/dbus/notification_server.py), driven through its standard streams. It ends when
// this object goes, and by itself after a minute.
class StandInNotificationServer
{
public:
    enum class Mode { server, noServer };

    // Why no stand-in can run on this machine; empty when one can.
    static QString unavailableReason();

    explicit StandInNotificationServer(Mode mode = Mode::server);
    ~StandInNotificationServer();
    StandInNotificationServer(const StandInNotificationServer &) = delete;
    StandInNotificationServer &operator=(const StandInNotificationServer &) = delete;

    // Starts the bus and the server; false with a reason when they do not come up within 15 s.
    bool start(QString *error);
    QDBusConnection bus() const;

    // Every Notify call so far, oldest first: id, app_name, replaces_id, summary, body, actions, hints.
    const std::vector<QJsonObject> &notifications();
    bool waitForNotifications(std::size_t count, int timeoutMs = 10000);

    // Emits ActionInvoked or NotificationClosed (reason 2) for a notification.
    void invoke(uint id, const QString &action);
    void close(uint id);
    // The server leaves the bus; serve() brings a new one (new connection, ids from 1 again).
    void stop();
    void serve();
    // Ids the application closed through CloseNotification, oldest first.
    const std::vector<uint> &closedByApplication();

private:
    void readOutput();
    void settle();

    Mode m_mode;
    QProcess m_process;
    QString m_connectionName;
    QString m_address;
    QByteArray m_buffer;
    std::vector<QJsonObject> m_notifications;
    std::vector<uint> m_closed;
};

} // namespace velmorant::test
