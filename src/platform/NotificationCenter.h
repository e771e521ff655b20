#pragma once

#include "platform/Error.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <deque>
#include <optional>
#include <variant>
#include <vector>

namespace velmorant {

// Whether the application may show notifications.
enum class NotificationAuthorizationStatus { notDetermined, denied, authorized, provisional, ephemeral };

struct NotificationAuthorizationOptions
{
    bool alert = false;
    bool sound = false;
    bool badge = false;

    bool operator==(const NotificationAuthorizationOptions &) const = default;
};

enum class NotificationSound { none, defaultSound };

struct NotificationContent
{
    QString title;
    QString body;
    NotificationSound sound = NotificationSound::none;
    // Kept by the application and handed back when the notification is clicked; never sent to the server.
    QVariantMap userInfo;

    bool operator==(const NotificationContent &) const = default;
};

// Fires `interval` seconds after the request is added, and again every interval when repeating.
struct TimeIntervalNotificationTrigger
{
    double interval = 0;
    bool repeats = false;

    bool operator==(const TimeIntervalNotificationTrigger &) const = default;
};

// Every kind of trigger a request may carry.
using NotificationTrigger = std::variant<TimeIntervalNotificationTrigger>;

struct NotificationRequest
{
    QString identifier;
    NotificationContent content;
    NotificationTrigger trigger;

    bool operator==(const NotificationRequest &) const = default;
};

// The user's answer to a shown notification.
struct NotificationResponse
{
    QString requestIdentifier;
    QString actionIdentifier;
    QVariantMap userInfo;

    bool operator==(const NotificationResponse &) const = default;
};

class NotificationError : public Error
{
public:
    using Error::Error;
};

// Local notifications: the permission state, scheduled requests and the responses to them.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    // The action of a click on the notification's body.
    static inline const QString defaultActionIdentifier = QStringLiteral("default");

    using QObject::QObject;

    virtual QCoro::Task<NotificationAuthorizationStatus> authorizationStatus() = 0;
    // Decides the permission when it is not determined yet; otherwise answers from it.
    // Returns whether notifications may be shown. Throws NotificationError.
    virtual QCoro::Task<bool> requestAuthorization(NotificationAuthorizationOptions options) = 0;
    // Schedules a request; one with the identifier of a pending or shown notification replaces it.
    // Throws NotificationError for a request that cannot be scheduled.
    virtual QCoro::Task<void> add(NotificationRequest request) = 0;

Q_SIGNALS:
    void responseReceived(const velmorant::NotificationResponse &response);
    // The permission changed without a request: a notification server appeared after a denial.
    void authorizationStatusChanged(velmorant::NotificationAuthorizationStatus status);
};

// Notifications through the desktop's notification server (org.freedesktop.Notifications).
// There is no permission system: the first request is granted when a server answers on the bus
// and denied when none does; a denial is lifted as soon as a server appears on the bus. That state
// and the pending requests are kept in one JSON file, so a request that fell due while the
// application was not running is shown at its next start.
class LiveNotificationCenter : public NotificationCenter
{
    Q_OBJECT
public:
    // stateFile defaults to "notifications.json" in the application's configuration folder.
    explicit LiveNotificationCenter(
        QDBusConnection bus = QDBusConnection::sessionBus(), QString stateFile = {}, QObject *parent = nullptr);

    QCoro::Task<NotificationAuthorizationStatus> authorizationStatus() override;
    QCoro::Task<bool> requestAuthorization(NotificationAuthorizationOptions options) override;
    QCoro::Task<void> add(NotificationRequest request) override;

    // Identifiers of the requests not delivered yet, earliest first.
    QStringList pendingIdentifiers() const;

private Q_SLOTS:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);
    void onServerOwnerChanged(const QString &service, const QString &oldOwner, const QString &newOwner);

private:
    struct Pending
    {
        NotificationRequest request;
        qint64 fireAtMs = 0; // wall-clock milliseconds since the Unix epoch
    };
    struct Shown
    {
        QString identifier;
        QVariantMap userInfo;
    };

    void load();
    void save() const;
    void schedule();
    void deliverDue();
    QCoro::Task<void> drainDeliveries();
    QCoro::Task<void> show(NotificationRequest request);
    QCoro::Task<void> checkServerPresent();
    void serverAppeared();

    QDBusConnection m_bus;
    QString m_stateFile;
    NotificationAuthorizationStatus m_status = NotificationAuthorizationStatus::notDetermined;
    std::vector<Pending> m_pending;
    std::deque<NotificationRequest> m_deliveries;
    bool m_delivering = false;
    std::optional<QStringList> m_serverCapabilities;
    QHash<uint, Shown> m_shown;
    QHash<QString, uint> m_shownIds;
    // Counts owners of the server name seen, so an answer from a server that has since gone is dropped.
    quint64 m_serverGeneration = 0;
    QDBusServiceWatcher m_serverWatcher;
    QTimer m_timer;
};

} // namespace velmorant
