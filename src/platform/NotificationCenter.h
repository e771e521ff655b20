#pragma once

#include "platform/Error.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimeZone>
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
    // A registered category whose actions the notification offers; empty for none.
    QString categoryIdentifier;
    // The application badge number. Kept, never shown: desktop notifications have no badges.
    std::optional<qint64> badge;

    bool operator==(const NotificationContent &) const = default;
};

// Fires `interval` seconds after the request is added, and again every interval when repeating.
struct TimeIntervalNotificationTrigger
{
    double interval = 0;
    bool repeats = false;

    bool operator==(const TimeIntervalNotificationTrigger &) const = default;
};

// Fires at the next local minute matching the given parts. A missing part is its first value
// (minute 0, hour 0, day 1, month 1) when a larger part is given, and any value otherwise: hour 10
// alone fires at 10:00 every day when repeating.
struct CalendarNotificationTrigger
{
    std::optional<int> year;
    std::optional<int> month;
    std::optional<int> day;
    std::optional<int> hour;
    std::optional<int> minute;
    bool repeats = false;

    bool operator==(const CalendarNotificationTrigger &) const = default;
};

// Every kind of trigger a request may carry.
using NotificationTrigger = std::variant<TimeIntervalNotificationTrigger, CalendarNotificationTrigger>;

// The first moment strictly after afterMs (wall-clock milliseconds since the Unix epoch) whose
// local time in zone matches the trigger; none when no such moment comes.
std::optional<qint64> nextCalendarFireTime(
    const CalendarNotificationTrigger &trigger, qint64 afterMs, const QTimeZone &zone);

// A button offered on notifications of a category; choosing it answers with its identifier.
struct NotificationAction
{
    QString identifier;
    QString title;
    bool foreground = false; // brings the application to the front

    bool operator==(const NotificationAction &) const = default;
};

struct NotificationCategory
{
    QString identifier;
    std::vector<NotificationAction> actions;

    bool operator==(const NotificationCategory &) const = default;
};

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
    // Requests not shown yet, the next to fire first.
    virtual QCoro::Task<std::vector<NotificationRequest>> pendingNotificationRequests() = 0;
    virtual QCoro::Task<void> removePendingNotificationRequests(QStringList identifiers) = 0;
    // Notifications shown and not closed yet.
    virtual QCoro::Task<std::vector<NotificationRequest>> deliveredNotifications() = 0;
    virtual QCoro::Task<void> removeDeliveredNotifications(QStringList identifiers) = 0;
    // Replaces the registered categories.
    virtual void setNotificationCategories(std::vector<NotificationCategory> categories) = 0;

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
    // stateFile defaults to "notifications.json" in the application's configuration folder;
    // calendar triggers are read in zone.
    explicit LiveNotificationCenter(QDBusConnection bus = QDBusConnection::sessionBus(), QString stateFile = {},
        QTimeZone zone = QTimeZone::systemTimeZone(), QObject *parent = nullptr);

    QCoro::Task<NotificationAuthorizationStatus> authorizationStatus() override;
    QCoro::Task<bool> requestAuthorization(NotificationAuthorizationOptions options) override;
    QCoro::Task<void> add(NotificationRequest request) override;
    // Listing and removal first hand every request that has fallen due to delivery.
    QCoro::Task<std::vector<NotificationRequest>> pendingNotificationRequests() override;
    QCoro::Task<void> removePendingNotificationRequests(QStringList identifiers) override;
    QCoro::Task<std::vector<NotificationRequest>> deliveredNotifications() override;
    // Closes them through the server.
    QCoro::Task<void> removeDeliveredNotifications(QStringList identifiers) override;
    void setNotificationCategories(std::vector<NotificationCategory> categories) override;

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
        NotificationRequest request;
        quint64 order = 0;
    };

    std::vector<const Pending *> pendingInFireOrder() const;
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
    QTimeZone m_zone;
    std::vector<NotificationCategory> m_categories;
    quint64 m_shownCount = 0;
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
