/*
 * Keeps local notification requests scheduled and shows them through the freedesktop notification
 * server over D-Bus. LiveNotificationCenter holds pending requests with wall-clock fire times and
 * saves them, with the permission state, to a JSON file. A single-shot timer calls deliverDue,
 * which queues due requests; drainDeliveries then shows them one at a time through Notify. Shown
 * notifications are tracked both by server id and by request identifier, so replacements, action
 * responses and closes map back to their requests. A change of server owner bumps a generation
 * counter, which discards ids and capabilities from calls that were still in flight.
 */
#include "platform/NotificationCenter.h"

#include "platform/AppPaths.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QCoroDBus>
#include <QDBusMessage>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

#include <stdio.h>

namespace velmorant {

namespace {

const Log notificationCenterLog("Notifications");

const QString serverService = QStringLiteral("org.freedesktop.Notifications");
const QString serverPath = QStringLiteral("/org/freedesktop/Notifications");
const QString serverInterface = QStringLiteral("org.freedesktop.Notifications");
// Each D-Bus call made here waits at most ten seconds for its reply.
constexpr int callTimeoutMs = 10000;
// A larger state file fails the read and is treated as unreadable.
constexpr qint64 stateFileSizeLimit = 1024 * 1024;
// load rejects a file with any other version, so changing this moves older files aside as
// unreadable.
constexpr int stateVersion = 1;
// Timers count no time while the computer sleeps, so long waits are re-checked against the wall clock.
constexpr qint64 longestTimerMs = 60000;
// Stored requests dropped at load are named one by one up to this many, then counted.
constexpr int droppedRequestsLogged = 10;
// The end of the year 9999 in milliseconds: a stored fire time further from 1970, either way, is no
// moment a trigger can name.
constexpr double latestFireAtMs = 253402300799999.0;

// Builds a method call addressed to the notification server's well-known name, object path and
// interface.
QDBusMessage serverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(serverService, serverPath, serverInterface, method);
}

// notDetermined and denied do not count, so show drops requests until permission is settled in
// their favour.
bool isGranted(NotificationAuthorizationStatus status)
{
    return status == NotificationAuthorizationStatus::authorized
        || status == NotificationAuthorizationStatus::provisional
        || status == NotificationAuthorizationStatus::ephemeral;
}

// One table serves both directions, so stored text and status stay in step. A status missing here
// is saved as an empty string, which load then rejects as an unknown permission state.
const std::pair<NotificationAuthorizationStatus, const char *> statusTexts[] = {
    { NotificationAuthorizationStatus::notDetermined, "notDetermined" },
    { NotificationAuthorizationStatus::denied, "denied" },
    { NotificationAuthorizationStatus::authorized, "authorized" },
    { NotificationAuthorizationStatus::provisional, "provisional" },
    { NotificationAuthorizationStatus::ephemeral, "ephemeral" },
};

QString statusText(NotificationAuthorizationStatus status)
{
    for (const auto &[candidate, text] : statusTexts) {
        if (candidate == status)
            return QLatin1String(text);
    }
    return {};
}

std::optional<NotificationAuthorizationStatus> statusFromText(const QString &text)
{
    for (const auto &[candidate, candidateText] : statusTexts) {
        if (text == QLatin1String(candidateText))
            return candidate;
    }
    return std::nullopt;
}

// Merges several lambdas into one visitor, so std::visit can take one lambda per trigger kind.
template <typename... Ts> struct Overloaded : Ts...
{
    using Ts::operator()...;
};
template <typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// When a request added at nowMs first fires, in wall-clock milliseconds; none when it never does.
std::optional<qint64> firstFireAt(const NotificationTrigger &trigger, qint64 nowMs, const QTimeZone &zone)
{
    return std::visit(
        Overloaded {
            [&](const TimeIntervalNotificationTrigger &interval) -> std::optional<qint64> {
                // The interval is in seconds and is rounded to milliseconds: 1.5 seconds added at
                // nowMs gives nowMs + 1500.
                return nowMs + std::llround(interval.interval * 1000.0);
            },
            [&](const CalendarNotificationTrigger &calendar) { return nextCalendarFireTime(calendar, nowMs, zone); },
        },
        trigger);
}

// The next time after nowMs that a repeating trigger fires; nothing when it does not repeat.
std::optional<qint64> nextFireAfter(
    const NotificationTrigger &trigger, qint64 firedAtMs, qint64 nowMs, const QTimeZone &zone)
{
    // Whole steps are skipped past nowMs, so a repeating interval missed during sleep fires once
    // rather than once per missed step. Example: fired at 0 with step 60000 and now 150000 gives
    // 150000 / 60000 = 2, plus 1, so the next fire is 180000.
    return std::visit(Overloaded {
                          [&](const TimeIntervalNotificationTrigger &interval) -> std::optional<qint64> {
                              if (!interval.repeats)
                                  return std::nullopt;
                              // Flooring the step at 1 ms keeps the division below defined even
                              // for a rounded-down interval.
                              const qint64 step = std::max<qint64>(std::llround(interval.interval * 1000.0), 1);
                              return firedAtMs + ((nowMs - firedAtMs) / step + 1) * step;
                          },
                          [&](const CalendarNotificationTrigger &calendar) -> std::optional<qint64> {
                              if (!calendar.repeats)
                                  return std::nullopt;
                              // Searching after the later of the two times collapses every match
                              // missed while away into the single delivery already made.
                              return nextCalendarFireTime(calendar, std::max(firedAtMs, nowMs), zone);
                          },
                      },
        trigger);
}

// An absent part always passes; only a present part is bounded.
bool inRange(const std::optional<int> &part, int lowest, int highest)
{
    return !part || (*part >= lowest && *part <= highest);
}

// Each part is checked on its own, so day 31 with month 2 passes here and simply matches no date
// in the scan.
bool partsInRange(const CalendarNotificationTrigger &calendar)
{
    return inRange(calendar.year, 1, 9999) && inRange(calendar.month, 1, 12) && inRange(calendar.day, 1, 31)
        && inRange(calendar.hour, 0, 23) && inRange(calendar.minute, 0, 59);
}

// The same checks run on a newly added request and on each stored one at load, so a stored request
// that fails them is dropped.
void validate(const NotificationRequest &request)
{
    if (request.identifier.isEmpty())
        throw NotificationError(QStringLiteral("A notification request needs an identifier."));
    std::visit(Overloaded {
                   [](const TimeIntervalNotificationTrigger &interval) {
                       // The interval must lie in (0, 1e9] seconds; NaN and infinity fail the
                       // isfinite test first.
                       if (!std::isfinite(interval.interval) || interval.interval <= 0 || interval.interval > 1e9)
                           throw NotificationError(QStringLiteral("The time interval must be greater than 0."));
                       if (interval.repeats && interval.interval < 60)
                           throw NotificationError(
                               QStringLiteral("A repeating time interval must be at least 60 seconds."));
                   },
                   [](const CalendarNotificationTrigger &calendar) {
                       // A calendar trigger with no part set would match every minute, so at least
                       // one part is required.
                       if (!calendar.year && !calendar.month && !calendar.day && !calendar.hour && !calendar.minute)
                           throw NotificationError(QStringLiteral("A calendar trigger needs at least one date part."));
                       if (!partsInRange(calendar))
                           throw NotificationError(QStringLiteral("A calendar trigger part is out of range."));
                   },
               },
        request.trigger);
}

// Absent parts are left out of the JSON entirely, so partFromJson reads them back as absent.
void putPart(QJsonObject &json, const char *key, const std::optional<int> &part)
{
    if (part)
        json.insert(QLatin1String(key), *part);
}

// A missing or null part reads as absent. A non-number throws plain Error, which load treats as an
// unreadable file, while a bad number throws NotificationError and drops only that request.
std::optional<int> partFromJson(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble())
        throw Error(QStringLiteral("a calendar trigger part is not a number"));
    // A fraction or a number past any part's range fails the request's checks, not the whole file.
    const double number = value.toDouble();
    // The 1e6 bound keeps the cast to int defined: 2.5 and 3e9 both become NotificationError.
    if (number != std::floor(number) || std::abs(number) > 1e6)
        throw NotificationError(QStringLiteral("A calendar trigger part is out of range."));
    return static_cast<int>(number);
}

QJsonObject triggerToJson(const NotificationTrigger &trigger)
{
    return std::visit(Overloaded {
                          [](const TimeIntervalNotificationTrigger &interval) {
                              return QJsonObject { { "type", "timeInterval" }, { "interval", interval.interval },
                                  { "repeats", interval.repeats } };
                          },
                          [](const CalendarNotificationTrigger &calendar) {
                              QJsonObject json { { "type", "calendar" }, { "repeats", calendar.repeats } };
                              putPart(json, "year", calendar.year);
                              putPart(json, "month", calendar.month);
                              putPart(json, "day", calendar.day);
                              putPart(json, "hour", calendar.hour);
                              putPart(json, "minute", calendar.minute);
                              return json;
                          },
                      },
        trigger);
}

NotificationTrigger triggerFromJson(const QJsonObject &json)
{
    // An interval trigger whose interval is not a number falls through to the unknown-trigger
    // error. A missing repeats flag reads as false.
    if (json.value(u"type").toString() == QLatin1String("timeInterval") && json.value(u"interval").isDouble())
        return TimeIntervalNotificationTrigger { json.value(u"interval").toDouble(), json.value(u"repeats").toBool() };
    if (json.value(u"type").toString() == QLatin1String("calendar")) {
        return CalendarNotificationTrigger { partFromJson(json, "year"), partFromJson(json, "month"),
            partFromJson(json, "day"), partFromJson(json, "hour"), partFromJson(json, "minute"),
            json.value(u"repeats").toBool() };
    }
    throw Error(QStringLiteral("a pending request has an unknown trigger"));
}

// A stored pending request and its fire time in wall-clock milliseconds. Throws Error when
// malformed, NotificationError when it fails the checks a new request passes.
std::pair<NotificationRequest, qint64> pendingFromJson(const QJsonObject &json)
{
    // A missing identifier or fire time is malformed, so it throws Error and makes the whole file
    // unreadable.
    const QString identifier = json.value(u"identifier").toString();
    if (identifier.isEmpty() || !json.value(u"fireAt").isDouble())
        throw Error(QStringLiteral("a pending request lacks its identifier or time"));
    // Any sound text other than "default" becomes none, and a badge is kept only when it is stored
    // as a number.
    NotificationContent content { json.value(u"title").toString(), json.value(u"body").toString(),
        json.value(u"sound").toString() == QLatin1String("default") ? NotificationSound::defaultSound
                                                                    : NotificationSound::none,
        json.value(u"userInfo").toObject().toVariantMap(), json.value(u"category").toString(),
        json.value(u"badge").isDouble() ? std::optional(json.value(u"badge").toInteger()) : std::nullopt };
    NotificationRequest request { identifier, std::move(content), triggerFromJson(json.value(u"trigger").toObject()) };
    // Throws NotificationError, so load drops this request alone and keeps the rest.
    validate(request);
    // Checked before it becomes a whole number: a double past qint64's range does not convert.
    const double fireAt = json.value(u"fireAt").toDouble();
    // Written as a negated <=, so a NaN also fails the test.
    if (!(std::abs(fireAt) <= latestFireAtMs))
        throw NotificationError(QStringLiteral("The stored fire time is out of range."));
    return { std::move(request), static_cast<qint64>(fireAt) };
}

} // namespace

// A missing part below the largest given part takes its first value. For example, {month 3}
// becomes 1 March 00:00, and {hour 9} becomes every day at 9:00. With only {minute 30}, no larger
// part is given, so every hour of every day at :30 matches.
std::optional<qint64> nextCalendarFireTime(
    const CalendarNotificationTrigger &trigger, qint64 afterMs, const QTimeZone &zone)
{
    // A part out of range matches no day, and would otherwise be tried at every hour of eight years.
    if (!partsInRange(trigger))
        return std::nullopt;
    // A missing part is its first value below a given larger part, else any value.
    const bool belowYear = bool(trigger.year);
    const bool belowMonth = belowYear || trigger.month;
    const bool belowDay = belowMonth || trigger.day;
    const bool belowHour = belowDay || trigger.hour;
    const std::optional<int> month = trigger.month ? trigger.month : belowYear ? std::optional(1) : std::nullopt;
    const std::optional<int> day = trigger.day ? trigger.day : belowMonth ? std::optional(1) : std::nullopt;
    const std::optional<int> hour = trigger.hour ? trigger.hour : belowDay ? std::optional(0) : std::nullopt;
    const std::optional<int> minute = trigger.minute ? trigger.minute : belowHour ? std::optional(0) : std::nullopt;

    // The scan starts on the local date of afterMs itself, so a matching minute later that same
    // day is found.
    QDate date = QDateTime::fromMSecsSinceEpoch(afterMs, zone).date();
    if (trigger.year) {
        // A year already past can match nothing.
        if (*trigger.year < date.year())
            return std::nullopt;
        // A future year skips straight to its first of January rather than scanning the days in
        // between.
        date = std::max(date, QDate(*trigger.year, 1, 1));
    }
    // Eight years and a day reach every 29 February, even across a century without one.
    for (int step = 0; step < 8 * 366 + 1; ++step, date = date.addDays(1)) {
        if ((trigger.year && date.year() != *trigger.year) || (month && date.month() != *month)
            || (day && date.day() != *day))
            continue;
        // An absent hour or minute is tried over its full range, from 0 to 23 or from 0 to 59.
        for (int h = hour.value_or(0); h <= hour.value_or(23); ++h) {
            for (int m = minute.value_or(0); m <= minute.value_or(59); ++m) {
                const QDateTime candidate(date, QTime(h, m), zone);
                // A minute the clock skips when it goes forward does not exist that day.
                if (!candidate.isValid() || candidate.time() != QTime(h, m))
                    continue;
                // Only a moment strictly after afterMs counts, so a match equal to the last fire
                // time is passed over; this is what moves a repeating trigger forward.
                if (candidate.toMSecsSinceEpoch() > afterMs)
                    return candidate.toMSecsSinceEpoch();
            }
        }
        // Once the scan is past the requested year, no later day can match.
        if (trigger.year && date.year() > *trigger.year)
            break;
    }
    return std::nullopt;
}

// With no state file given, the config folder is used. If that path cannot be found, m_stateFile
// stays empty and load and save do nothing. Signals are connected before load so nothing is
// missed.
LiveNotificationCenter::LiveNotificationCenter(QDBusConnection bus, QString stateFile, QTimeZone zone, QObject *parent)
    : NotificationCenter(parent)
    , m_bus(std::move(bus))
    , m_stateFile(std::move(stateFile))
    , m_zone(std::move(zone))
{
    if (m_stateFile.isEmpty()) {
        try {
            m_stateFile = AppPaths::configFolder() + QStringLiteral("/notifications.json");
        } catch (const Error &error) {
            notificationCenterLog.warning(
                QStringLiteral("Notification state will not be kept: ") + error.localizedDescription());
        }
    }
    // Single-shot, because schedule re-arms the timer after every delivery pass.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LiveNotificationCenter::deliverDue);
    m_bus.connect(serverService, serverPath, serverInterface, QStringLiteral("ActionInvoked"), this,
        SLOT(onActionInvoked(uint, QString)));
    m_bus.connect(serverService, serverPath, serverInterface, QStringLiteral("NotificationClosed"), this,
        SLOT(onNotificationClosed(uint, uint)));
    m_serverWatcher.setConnection(m_bus);
    m_serverWatcher.setWatchMode(QDBusServiceWatcher::WatchForOwnerChange);
    m_serverWatcher.addWatchedService(serverService);
    connect(&m_serverWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
        &LiveNotificationCenter::onServerOwnerChanged);
    // load runs before deliverDue, so requests that fell due while the app was not running are
    // delivered now and the timer is armed.
    load();
    deliverDue();
    // The watcher reports only changes of owner, so a server already present when the app starts
    // must be asked about directly.
    if (m_status == NotificationAuthorizationStatus::denied)
        checkServerPresent();
}

// Returns the remembered status and asks the server nothing.
QCoro::Task<NotificationAuthorizationStatus> LiveNotificationCenter::authorizationStatus()
{
    co_return m_status;
}

// Only the first call asks the server; every later call returns the settled answer, and the
// options are not used.
QCoro::Task<bool> LiveNotificationCenter::requestAuthorization(NotificationAuthorizationOptions)
{
    if (m_status != NotificationAuthorizationStatus::notDetermined)
        co_return isGranted(m_status);

    QPointer<LiveNotificationCenter> self(this);
    const QDBusPendingCall call = m_bus.asyncCall(serverCall(QStringLiteral("GetServerInformation")), callTimeoutMs);
    const QDBusMessage reply = co_await call;
    // Returns at once if the center was destroyed during the call, touching no members.
    if (!self)
        co_return false;
    // Checked again because serverAppeared or another call may have settled the status during the
    // wait.
    if (m_status == NotificationAuthorizationStatus::notDetermined) {
        const bool answered = reply.type() == QDBusMessage::ReplyMessage;
        if (!answered)
            notificationCenterLog.info(QStringLiteral("No notification server answered: ") + reply.errorMessage());
        // A reply to GetServerInformation counts as permission; an error or a time-out counts as
        // denial.
        m_status = answered ? NotificationAuthorizationStatus::authorized : NotificationAuthorizationStatus::denied;
        save();
    }
    co_return isGranted(m_status);
}

QCoro::Task<void> LiveNotificationCenter::add(NotificationRequest request)
{
    validate(request);
    // The first fire time is taken from the current wall clock, so a calendar trigger whose year
    // has passed is rejected here.
    const std::optional<qint64> fireAt = firstFireAt(request.trigger, QDateTime::currentMSecsSinceEpoch(), m_zone);
    if (!fireAt)
        throw NotificationError(QStringLiteral("The calendar trigger matches no moment ahead."));
    // A request with the same identifier replaces the pending one rather than adding a second
    // entry.
    std::erase_if(m_pending, [&](const Pending &pending) { return pending.request.identifier == request.identifier; });
    m_pending.push_back({ std::move(request), *fireAt });
    save();
    schedule();
    co_return;
}

// The pointers point into m_pending and stay valid only until it changes. The stable sort keeps
// the order of addition for equal fire times.
std::vector<const LiveNotificationCenter::Pending *> LiveNotificationCenter::pendingInFireOrder() const
{
    std::vector<const Pending *> sorted;
    for (const Pending &pending : m_pending)
        sorted.push_back(&pending);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto *a, auto *b) { return a->fireAtMs < b->fireAtMs; });
    return sorted;
}

// Unlike pendingNotificationRequests, does not deliver first, so overdue requests are still
// listed.
QStringList LiveNotificationCenter::pendingIdentifiers() const
{
    QStringList identifiers;
    for (const Pending *pending : pendingInFireOrder())
        identifiers.append(pending->request.identifier);
    return identifiers;
}

QCoro::Task<std::vector<NotificationRequest>> LiveNotificationCenter::pendingNotificationRequests()
{
    // Delivering first keeps overdue requests out of the pending list.
    deliverDue();
    std::vector<NotificationRequest> requests;
    for (const Pending *pending : pendingInFireOrder())
        requests.push_back(pending->request);
    co_return requests;
}

// Identifiers that are not pending are ignored, and the state is saved only when something was
// removed.
QCoro::Task<void> LiveNotificationCenter::removePendingNotificationRequests(QStringList identifiers)
{
    deliverDue();
    const auto removed = std::erase_if(
        m_pending, [&](const Pending &pending) { return identifiers.contains(pending.request.identifier); });
    if (removed > 0) {
        save();
        schedule();
    }
    co_return;
}

QCoro::Task<std::vector<NotificationRequest>> LiveNotificationCenter::deliveredNotifications()
{
    // m_shown is a hash with no order, so the order counter recovers the order in which
    // notifications were shown.
    std::vector<const Shown *> shown;
    for (const Shown &entry : std::as_const(m_shown))
        shown.push_back(&entry);
    std::sort(shown.begin(), shown.end(), [](auto *a, auto *b) { return a->order < b->order; });
    std::vector<NotificationRequest> requests;
    for (const Shown *entry : shown)
        requests.push_back(entry->request);
    co_return requests;
}

QCoro::Task<void> LiveNotificationCenter::removeDeliveredNotifications(QStringList identifiers)
{
    QPointer<LiveNotificationCenter> self(this);
    std::vector<uint> ids;
    // Local records are dropped before the server is asked, so a later show of the same identifier
    // starts a new notification, and a NotificationClosed signal for these ids then finds nothing.
    for (const QString &identifier : std::as_const(identifiers)) {
        const auto it = m_shownIds.constFind(identifier);
        if (it == m_shownIds.constEnd())
            continue;
        ids.push_back(*it);
        m_shown.remove(*it);
        m_shownIds.erase(it);
    }
    // Closes run one after another; a failure is only logged and does not stop the rest.
    for (const uint id : ids) {
        QDBusMessage close = serverCall(QStringLiteral("CloseNotification"));
        close << id;
        const QDBusPendingCall call = m_bus.asyncCall(close, callTimeoutMs);
        const QDBusMessage reply = co_await call;
        if (!self)
            co_return;
        if (reply.type() != QDBusMessage::ReplyMessage)
            notificationCenterLog.warning(QStringLiteral("Could not close a notification: ") + reply.errorMessage());
    }
}

// Categories are read only when a notification is shown, so a change affects later notifications
// only.
void LiveNotificationCenter::setNotificationCategories(std::vector<NotificationCategory> categories)
{
    m_categories = std::move(categories);
}

void LiveNotificationCenter::schedule()
{
    if (m_pending.empty()) {
        m_timer.stop();
        return;
    }
    // Only the earliest fire time arms the timer, because deliverDue handles every request that is
    // due when it wakes.
    const auto earliest = std::min_element(
        m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) { return a.fireAtMs < b.fireAtMs; });
    const qint64 delay = earliest->fireAtMs - QDateTime::currentMSecsSinceEpoch();
    // The delay is clamped to between 0 and 60 s. A past fire time fires at once, and a fire time
    // five minutes ahead waits 60000 ms; deliverDue then finds nothing due and arms the timer
    // again, now measured from the wall clock.
    m_timer.start(static_cast<int>(std::clamp<qint64>(delay, 0, longestTimerMs)));
}

void LiveNotificationCenter::deliverDue()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    bool changed = false;
    // Each due request is queued once per pass. A repeating request moves to its next fire time,
    // and any other is removed.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->fireAtMs > now) {
            ++it;
            continue;
        }
        changed = true;
        m_deliveries.push_back(it->request);
        if (const auto next = nextFireAfter(it->request.trigger, it->fireAtMs, now, m_zone)) {
            it->fireAtMs = *next;
            ++it;
        } else {
            it = m_pending.erase(it);
        }
    }
    if (changed)
        save();
    schedule();
    // The running drain also picks up requests appended while it waits, so a second drain is
    // started only when none is running.
    if (!m_deliveries.empty() && !m_delivering)
        drainDeliveries();
}

// Shows queued notifications one at a time, so a replacement always knows the id it replaces.
QCoro::Task<void> LiveNotificationCenter::drainDeliveries()
{
    QPointer<LiveNotificationCenter> self(this);
    // Set before the first await, so calls to deliverDue during a show do not start a second
    // drain.
    m_delivering = true;
    while (!m_deliveries.empty()) {
        NotificationRequest next = std::move(m_deliveries.front());
        m_deliveries.pop_front();
        QCoro::Task<void> showing = show(std::move(next));
        co_await std::move(showing);
        // Returns at once if the center was destroyed while the notification was being shown,
        // touching no members.
        if (!self)
            co_return;
    }
    m_delivering = false;
}

QCoro::Task<void> LiveNotificationCenter::show(NotificationRequest request)
{
    QPointer<LiveNotificationCenter> self(this);
    // Permission is checked when the notification is shown; a due request without permission has
    // already left the pending list and is lost.
    if (!isGranted(m_status)) {
        notificationCenterLog.debug(QStringLiteral("Notification not shown without permission: ") + request.identifier);
        co_return;
    }
    // Capabilities are asked for once per server, and the generation check discards a reply from a
    // server that has since left.
    if (!m_serverCapabilities) {
        const quint64 asked = m_serverGeneration;
        const QDBusPendingCall call = m_bus.asyncCall(serverCall(QStringLiteral("GetCapabilities")), callTimeoutMs);
        const QDBusMessage reply = co_await call;
        if (!self)
            co_return;
        if (reply.type() == QDBusMessage::ReplyMessage && asked == m_serverGeneration)
            m_serverCapabilities = reply.arguments().value(0).toStringList();
    }
    // A server that reads markup would otherwise take "<" and "&" in the text as tags.
    const bool markup = m_serverCapabilities && m_serverCapabilities->contains(QStringLiteral("body-markup"));
    const NotificationContent &content = request.content;

    QStringList actions;
    // The default action is offered only when there is userInfo, so a click on the body can hand
    // that userInfo back through responseReceived.
    if (!content.userInfo.isEmpty())
        actions << defaultActionIdentifier << QStringLiteral("Open");
    const bool serverHasActions = m_serverCapabilities && m_serverCapabilities->contains(QStringLiteral("actions"));
    const QString categoryIdentifier = content.categoryIdentifier;
    const auto category = std::find_if(
        m_categories.begin(), m_categories.end(), [&categoryIdentifier](const NotificationCategory &candidate) {
            return candidate.identifier == categoryIdentifier;
        });
    // Category actions are added only when the server lists action support and the category has
    // been registered with setNotificationCategories.
    if (serverHasActions && !categoryIdentifier.isEmpty() && category != m_categories.end()) {
        for (const NotificationAction &action : category->actions)
            actions << action.identifier << action.title;
    }
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(AppPaths::bundleIdentifier));
    if (content.sound == NotificationSound::defaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);

    // The generation is captured before the await so that an id returned by a departed server can
    // be recognised and ignored.
    const quint64 generation = m_serverGeneration;
    // An id of 0 asks the server for a new notification; the id shown earlier for this identifier
    // asks it to replace that one.
    const uint replaces = m_shownIds.value(request.identifier, 0);
    QDBusMessage notify = serverCall(QStringLiteral("Notify"));
    // The arguments follow the Notify order: app name, replaced id, empty icon, summary, body,
    // actions, hints and an expiry of -1, which leaves the timeout to the server.
    notify << QCoreApplication::applicationName() << replaces << QString() << content.title
           << (markup ? content.body.toHtmlEscaped() : content.body) << actions << hints << qint32(-1);
    const QDBusPendingCall call = m_bus.asyncCall(notify, callTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (!self)
        co_return;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        notificationCenterLog.warning(QStringLiteral("Could not show a notification: ") + reply.errorMessage());
        co_return;
    }
    if (generation != m_serverGeneration)
        co_return; // the id belongs to a server that has gone
    const uint id = reply.arguments().value(0).toUInt();
    // When the server answered with a new id instead of replacing the old notification, the record
    // for the old id is dropped.
    if (replaces != 0 && replaces != id)
        m_shown.remove(replaces);
    const QString identifier = request.identifier;
    // The rising counter records the order in which notifications were shown, which
    // deliveredNotifications sorts by.
    m_shown.insert(id, Shown { std::move(request), ++m_shownCount });
    m_shownIds.insert(identifier, id);
}

void LiveNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    // Ids this center has no record of are ignored.
    const auto it = m_shown.constFind(id);
    if (it == m_shown.constEnd())
        return;
    Q_EMIT responseReceived(NotificationResponse { it->request.identifier, actionKey, it->request.content.userInfo });
}

void LiveNotificationCenter::onNotificationClosed(uint id, uint)
{
    const auto it = m_shown.find(id);
    if (it == m_shown.end())
        return;
    // The identifier's mapping is removed only while it still points at this id, because a later
    // show may already have mapped it to a newer one.
    if (m_shownIds.value(it->request.identifier) == id)
        m_shownIds.remove(it->request.identifier);
    m_shown.erase(it);
}

void LiveNotificationCenter::onServerOwnerChanged(const QString &, const QString &, const QString &newOwner)
{
    // A new server numbers its notifications afresh and may read other capabilities.
    ++m_serverGeneration;
    m_shown.clear();
    m_shownIds.clear();
    m_serverCapabilities.reset();
    // An empty new owner means the server left the bus; only an arriving server can lift a denial.
    if (!newOwner.isEmpty())
        serverAppeared();
}

// A denial here only ever means that no server answered, so a server on the bus lifts it.
void LiveNotificationCenter::serverAppeared()
{
    // Only a denial is lifted; a status that is still notDetermined waits for
    // requestAuthorization.
    if (m_status != NotificationAuthorizationStatus::denied)
        return;
    notificationCenterLog.info(QStringLiteral("A notification server appeared; notifications are allowed"));
    m_status = NotificationAuthorizationStatus::authorized;
    save();
    // Re-arms the timer for the pending requests now that they may be shown.
    schedule();
    Q_EMIT authorizationStatusChanged(m_status);
}

QCoro::Task<void> LiveNotificationCenter::checkServerPresent()
{
    QPointer<LiveNotificationCenter> self(this);
    // Asks the bus daemon whether the notification service name currently has an owner.
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("NameHasOwner"));
    ask << serverService;
    const QDBusPendingCall call = m_bus.asyncCall(ask, callTimeoutMs);
    const QDBusMessage reply = co_await call;
    if (self && reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool())
        serverAppeared();
}

void LiveNotificationCenter::load()
{
    if (m_stateFile.isEmpty())
        return;
    try {
        // A missing file leaves the defaults: undetermined permission and nothing pending.
        if (AppPaths::entryKind(m_stateFile) == AppPaths::EntryKind::missing)
            return;
        const QByteArray bytes = AppPaths::readFile(m_stateFile, stateFileSizeLimit);
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            throw Error(QStringLiteral("not a JSON object"));
        const QJsonObject root = document.object();
        // toInt(-1) makes a missing or non-integer version count as unknown.
        if (root.value(u"version").toInt(-1) != stateVersion)
            throw Error(QStringLiteral("unknown version"));
        const auto status = statusFromText(root.value(u"authorizationStatus").toString());
        if (!status)
            throw Error(QStringLiteral("unknown permission state"));
        std::vector<Pending> pending;
        int dropped = 0;
        // Any plain Error, from a malformed request or trigger, leaves this loop and makes the
        // whole file unreadable; only NotificationError is caught per request.
        for (const QJsonValue &value : root.value(u"pendingRequests").toArray()) {
            // A request that could not be added now is dropped alone; its text stays out of the log.
            try {
                auto [request, fireAt] = pendingFromJson(value.toObject());
                pending.push_back({ std::move(request), fireAt });
            } catch (const NotificationError &error) {
                if (++dropped <= droppedRequestsLogged)
                    notificationCenterLog.warning(
                        QStringLiteral("Dropped the stored notification request \"%1\": %2")
                            .arg(value.toObject().value(u"identifier").toString(), error.localizedDescription()));
            }
        }
        if (dropped > droppedRequestsLogged)
            notificationCenterLog.warning(QStringLiteral("Dropped %1 more stored notification requests that cannot be "
                                                         "scheduled.")
                                              .arg(dropped - droppedRequestsLogged));
        // Status and requests are assigned only after the whole file has parsed, so a failure
        // leaves the defaults, not half the file.
        m_status = *status;
        m_pending = std::move(pending);
    } catch (const Error &error) {
        // The file is moved aside whole, so nothing in it is lost and the next save starts afresh.
        const QString reason = error.localizedDescription();
        try {
            const QString kept = AppPaths::keepUnreadable(m_stateFile);
            notificationCenterLog.warning(
                QStringLiteral("Unreadable notification state (%1) kept as %2; starting afresh.")
                    .arg(reason, QFileInfo(kept).fileName()));
        } catch (const Error &) {
            notificationCenterLog.error(
                QStringLiteral("Unreadable notification state (%1) could not be kept aside; it will not be "
                               "overwritten in this run.")
                    .arg(reason));
            // An empty path makes save return early, so the unreadable file is never overwritten.
            m_stateFile.clear();
        }
    }
}

// Writes the whole state each time. A fire time as a double is exact, because latestFireAtMs lies
// below 2^53.
void LiveNotificationCenter::save() const
{
    if (m_stateFile.isEmpty())
        return;
    QJsonArray pending;
    for (const Pending &entry : m_pending) {
        const NotificationContent &content = entry.request.content;
        QJsonObject stored {
            { "identifier", entry.request.identifier },
            { "title", content.title },
            { "body", content.body },
            { "sound", content.sound == NotificationSound::defaultSound ? "default" : "none" },
            { "userInfo", QJsonObject::fromVariantMap(content.userInfo) },
            { "trigger", triggerToJson(entry.request.trigger) },
            { "fireAt", static_cast<double>(entry.fireAtMs) },
        };
        // The category and badge are written only when set, matching how pendingFromJson reads
        // them back.
        if (!content.categoryIdentifier.isEmpty())
            stored.insert(QStringLiteral("category"), content.categoryIdentifier);
        if (content.badge)
            stored.insert(QStringLiteral("badge"), *content.badge);
        pending.append(stored);
    }
    const QJsonObject root {
        { "version", stateVersion },
        { "authorizationStatus", statusText(m_status) },
        { "pendingRequests", pending },
    };
    try {
        AppPaths::ensureFolder(QFileInfo(m_stateFile).absolutePath());
        // The write is atomic, so a failure leaves the previous file in place; it is only logged,
        // and the in-memory state is kept.
        AppPaths::writeFileAtomically(m_stateFile, QJsonDocument(root).toJson(QJsonDocument::Compact));
    } catch (const Error &error) {
        notificationCenterLog.warning(
            QStringLiteral("Notification state could not be written: ") + error.localizedDescription());
    }
}

} // namespace velmorant
