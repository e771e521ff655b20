/*
 * Checks NotificationPermissionService and the reminder workflow functions against a
 * FakeNotificationCenter, a FakeDesktopEntryLauncher and a ManualClock set to 1 May 2026 09:00
 * London time. Each test builds its own Fixture, sets the centre's authorization status, drives
 * the service with await, and then reads the centre's pending, delivered and added lists. Requests
 * built by Fixture::reminder carry the app reminder prefix. Those added with addOther do not, so
 * the tests can show which notifications the service touches. The workflow tests feed
 * reminders::notificationWorkflowStatuses and forceSendNotification a ReminderInput in which every
 * switch is on.
 */
#include "engagement/NotificationPermissionService.h"
#include "engagement/NotificationWorkflowStatus.h"
#include "support/Await.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/FakeNotificationCenter.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace notification_permission_service_test {

using namespace velmorant;
using velmorant::test::await;

namespace {

// A single zone is used both to build the expected dates and as the service's zone, so calendar
// triggers come out in the same wall-clock fields the tests write.
const QTimeZone london("Europe/London");

// Turns a London wall-clock time into a Date; for example at(2026, 6, 16, 10, 0) is 10:00:00 on 16
// June in London.
Date at(int year, int month, int day, int hour, int minute, int second = 0)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second), london));
}

// Members initialise in declaration order, so center, launcher and clock exist before service is
// built from them; moving service above them would hand it empty pointers.
struct Fixture
{
    std::shared_ptr<test::FakeNotificationCenter> center = std::make_shared<test::FakeNotificationCenter>();
    std::shared_ptr<test::FakeDesktopEntryLauncher> launcher = std::make_shared<test::FakeDesktopEntryLauncher>();
    // Every trigger and schedule the tests expect is worked out from this starting time.
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(at(2026, 5, 1, 9, 0));
    std::shared_ptr<NotificationPermissionService> service
        = std::make_shared<NotificationPermissionService>(center, launcher, clock, london);

    // The identifier prefix is what marks a request as an app reminder in the replace and remove
    // tests. The 1 comes back as the last field of the built content, and the URL comes back as
    // its action_url entry.
    static AppNotificationRequest reminder(const QString &suffix, std::optional<Date> delivery = {})
    {
        return { "Velmorant.notification.abc." + suffix, AppNotificationCategory::warrantyExpiry, "Warranty reminder",
            "Body", delivery, 1, QUrl("https://shop.example/support/"), false };
    }

    // Goes straight to the centre, past the service, with empty content and a one-hour
    // non-repeating interval, so the entry never has the app reminder prefix.
    void addOther(const QString &identifier)
    {
        await(center->add({ identifier, {}, TimeIntervalNotificationTrigger { 3600, false } }));
    }
};

TEST(NotificationPermissionService, BuildsContentAndTriggers)
{
    // The category becomes the content's category identifier with the same prefix, and the URL is
    // carried as a string in the user-info map.
    const NotificationContent content = NotificationPermissionService::makeNotificationContent(Fixture::reminder("x"));
    EXPECT_EQ(content,
        (NotificationContent { "Warranty reminder", "Body", NotificationSound::defaultSound,
            { { "action_url", "https://shop.example/support/" } }, "Velmorant.notification.warrantyExpiry", 1 }));

    using C = CalendarNotificationTrigger;
    // Half a minute past the hour, so the past and within-the-minute rows both round up to 09:01
    // rather than 09:00.
    const Date now = at(2026, 5, 1, 9, 0, 30);
    // With no date the trigger is a 60-second interval. A future date keeps its own wall-clock
    // fields. A date in the past, or one not past the next whole minute, becomes the next whole
    // minute after now, 09:01 on 1 May.
    const std::tuple<const char *, std::optional<Date>, NotificationTrigger> rows[] = {
        { "no date", std::nullopt, TimeIntervalNotificationTrigger { 60, false } },
        { "ahead", at(2026, 6, 16, 10, 0), C { 2026, 6, 16, 10, 0, false } },
        { "past", at(2026, 4, 1, 10, 0), C { 2026, 5, 1, 9, 1, false } },
        { "within the minute", at(2026, 5, 1, 9, 1), C { 2026, 5, 1, 9, 1, false } },
    };
    for (const auto &[name, delivery, expected] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(NotificationPermissionService::makeNotificationTrigger(delivery, now, london), expected);
    }
}

TEST(NotificationPermissionService, ReplacingTouchesOnlyAppRemindersAndAddsOnlyWhenAllowed)
{
    // The same sequence runs under both statuses, so the only difference in the result comes from
    // whether additions are allowed.
    for (const auto status : { NotificationAuthorizationStatus::denied, NotificationAuthorizationStatus::authorized }) {
        SCOPED_TRACE(int(status));
        Fixture f;
        f.center->status = NotificationAuthorizationStatus::authorized;
        f.addOther("Velmorant.setupIncomplete.daily");
        f.addOther("Velmorant.battery.temperature");
        // Schedules an app reminder while still authorized, so the second replace has something of
        // its own to remove even in the denied case.
        await(f.service->replaceScheduledNotifications({ Fixture::reminder("old") }));
        // Changed only after the setup, so only the replace under test sees the new status.
        f.center->status = status;

        await(f.service->replaceScheduledNotifications(
            { Fixture::reminder("new", at(2026, 6, 16, 10, 0)), Fixture::reminder("second") }));
        // Entries not made by the service survive in their original order. The old reminder is
        // gone in both cases, and the new ones follow in request order only when authorized.
        QStringList expected { "Velmorant.setupIncomplete.daily", "Velmorant.battery.temperature" };
        if (status == NotificationAuthorizationStatus::authorized)
            expected << "Velmorant.notification.abc.new"
                     << "Velmorant.notification.abc.second";
        EXPECT_EQ(f.center->pendingIdentifiers(), expected);
    }
}

TEST(NotificationPermissionService, ARefusedAdditionIsSkipped)
{
    Fixture f;
    f.center->status = NotificationAuthorizationStatus::authorized;
    // Every add call now fails. The await below still returns, so a refused addition is dropped
    // without raising an error, and neither reminder stays pending.
    f.center->addError = "refused";
    await(f.service->replaceScheduledNotifications({ Fixture::reminder("a"), Fixture::reminder("b") }));
    EXPECT_TRUE(f.center->pending.empty());
}

TEST(NotificationPermissionService, RemovesPendingAndShownAppReminders)
{
    Fixture f;
    f.center->status = NotificationAuthorizationStatus::authorized;
    f.addOther("Velmorant.setupIncomplete.immediate");
    await(f.service->replaceScheduledNotifications({ Fixture::reminder("a") }));
    // Written straight into the delivered list, as if both had already been shown. Only the entry
    // with the app prefix should be cleared from it.
    f.center->delivered
        = { { "Velmorant.notification.abc.shown", {}, {} }, { "Velmorant.setupIncomplete.daily", {}, {} } };

    await(f.service->removeAppNotifications());
    EXPECT_EQ(f.center->pendingIdentifiers(), QStringList { "Velmorant.setupIncomplete.immediate" });
    ASSERT_EQ(f.center->delivered.size(), 1u);
    EXPECT_EQ(f.center->delivered.front().identifier, "Velmorant.setupIncomplete.daily");
}

TEST(NotificationPermissionService, SendNowAddsACopyBesideTheScheduledOne)
{
    Fixture f;
    f.center->status = NotificationAuthorizationStatus::authorized;
    // The scheduled copy has a future calendar date, so it stays pending and keeps first place
    // ahead of the immediate copies.
    await(f.service->replaceScheduledNotifications({ Fixture::reminder("14", at(2026, 6, 16, 10, 0)) }));
    await(f.service->sendNow(Fixture::reminder("14")));
    await(f.service->sendNow(Fixture::reminder("14")));

    ASSERT_EQ(f.center->pending.size(), 3u);
    EXPECT_EQ(f.center->pending.at(0).identifier, "Velmorant.notification.abc.14");
    // Each manual copy is the reminder identifier plus .manual. and an uppercase version-4 UUID,
    // so repeated sends never collide with each other or with the scheduled one.
    const QRegularExpression manual(
        R"(^Velmorant\.notification\.abc\.14\.manual\.[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$)");
    for (int i : { 1, 2 }) {
        EXPECT_TRUE(manual.match(f.center->pending.at(i).identifier).hasMatch())
            << f.center->pending.at(i).identifier.toStdString();
        // A manual copy fires one second after it is added, whatever delivery date the request
        // had.
        EXPECT_EQ(f.center->pending.at(i).trigger, NotificationTrigger(TimeIntervalNotificationTrigger { 1, false }));
    }
    EXPECT_NE(f.center->pending.at(1).identifier, f.center->pending.at(2).identifier);

    f.center->status = NotificationAuthorizationStatus::denied;
    // Unlike replaceScheduledNotifications, which skips additions that are not allowed, sendNow
    // reports a denied status by throwing.
    EXPECT_THROW(await(f.service->sendNow(Fixture::reminder("14"))), NotificationDeliveryError);
}

TEST(NotificationPermissionService, StateRequestAndSettings)
{
    Fixture f;
    f.center->status = NotificationAuthorizationStatus::ephemeral;
    // An ephemeral system status is reported to callers as authorized.
    EXPECT_EQ(await(f.service->authorizationState()), NotificationPreferenceState::authorized);
    f.center->status = NotificationAuthorizationStatus::notDetermined;
    f.center->statusAfterRequest = NotificationAuthorizationStatus::denied;
    // The result reflects the status after the request, not the notDetermined status before it.
    EXPECT_EQ(await(f.service->requestAuthorization()), NotificationPreferenceState::denied);
    // The request asks for all three options on.
    EXPECT_EQ(f.center->authorizationRequests.back(), (NotificationAuthorizationOptions { true, true, true }));
    f.center->requestError = "bus gone";
    // A failure to reach the centre is raised as NotificationError rather than turned into a
    // state.
    EXPECT_THROW(await(f.service->requestAuthorization()), NotificationError);

    f.launcher->installed = { "kcm_notifications.desktop" };
    f.service->openNotificationSettings();
    // The GNOME panel entry is tried first. With only the KDE module installed, both entries are
    // attempted, in this order.
    EXPECT_EQ(f.launcher->attempts, (QStringList { "gnome-notifications-panel.desktop", "kcm_notifications.desktop" }));
}

// The coverage record's serial matches the device profile's serial and coverage ends on 30 June
// 2026. Tests switch off one field at a time from this baseline.
ReminderInput workflowInput(Date now)
{
    ReminderInput input;
    input.notificationsEnabled = true;
    input.notificationMarketingEnabled = true;
    input.notificationTransactionalEnabled = true;
    input.lastServicePlanEligible = true;
    input.coverageRecord = CoverageRecord { "C02XYZ", "None", "2026-06-30" };
    input.deviceProfile.serialNumber = "C02XYZ";
    input.hasInstallationRecord = true;
    input.now = now;
    input.zone = london;
    input.storefrontURL = QUrl("https://shop.example");
    return input;
}

TEST(NotificationWorkflowStatuses, RowsFollowTheScheduleAndItsGates)
{
    ReminderInput empty = workflowInput(at(2026, 5, 1, 9, 0));
    // Without a coverage record, only the purchase anniversary row is left, and it has neither a
    // request nor a next send.
    empty.coverageRecord.reset();
    auto rows = reminders::notificationWorkflowStatuses(empty);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.at(0).id, "purchase-anniversary");
    EXPECT_FALSE(rows.at(0).hasRequest());
    EXPECT_FALSE(rows.at(0).nextAutomaticSend);

    ReminderInput switchedOff = workflowInput(at(2026, 5, 1, 9, 0));
    switchedOff.notificationsEnabled = false;
    switchedOff.notificationMarketingEnabled = false;
    // An order dated 15 March 2024 adds the anniversary rows. The last row's .anniversary.3 suffix
    // matches 15 March 2027, the first anniversary after 1 May 2026.
    switchedOff.orderDetails = OrderDetails { "ORD-1", "2024-03-15" };
    rows = reminders::notificationWorkflowStatuses(switchedOff);
    ASSERT_EQ(rows.size(), 4u); // three notices and the anniversary
    // With notifications and marketing both off, rows still appear for the schedule but none
    // carries a request.
    for (const auto &row : rows)
        EXPECT_FALSE(row.hasRequest()) << row.id.toStdString();
    EXPECT_TRUE(rows.back().id.endsWith(".anniversary.3"));

    rows = reminders::notificationWorkflowStatuses(workflowInput(at(2026, 5, 1, 9, 0)));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.at(1).title, "Warranty expiry - 14 days before");
    // Coverage ending 30 June minus 14 days gives 16 June, sent at 10:00 London time.
    EXPECT_EQ(rows.at(1).nextAutomaticSend, at(2026, 6, 16, 10, 0));
    EXPECT_EQ(rows.at(1).frequency, "Once for this device at 16 Jun 2026, 10:00.");
}

TEST(NotificationWorkflowStatuses, ForcedSends)
{
    const QString fourteen = "Velmorant.notification.ddb2e00c45b7322d.warranty.14";
    struct Row
    {
        const char *name;
        QString id;
        NotificationAuthorizationStatus status;
        ForcedNotificationOutcome expected;
        std::size_t added;
    };
    // An allowed send gives a success message and a log line and adds one notification. A denied
    // send gives an error message and a failure log line. An id that names no eligible workflow
    // gives only the not-eligible message, with no log line and nothing added.
    const Row rows[] = {
        { "allowed", fourteen, NotificationAuthorizationStatus::authorized,
            { "Warranty expiry - 14 days before test notification sent.", std::nullopt,
                "Forced local notification: Warranty expiry - 14 days before" },
            1 },
        { "denied", fourteen, NotificationAuthorizationStatus::denied,
            { std::nullopt, "Notifications are not allowed for Velmorant on this Mac.",
                "Forced local notification failed: Notifications are not allowed for Velmorant on this Mac." },
            0 },
        { "no such workflow", "purchase-anniversary", NotificationAuthorizationStatus::authorized,
            { "That notification is not eligible to send right now.", std::nullopt, std::nullopt }, 0 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.center->status = row.status;
        // The input's now comes from the fixture clock, so the workflow schedule and the service
        // agree on the current time.
        const auto outcome = await(reminders::forceSendNotification(workflowInput(f.clock->now()), row.id, f.service));
        EXPECT_EQ(outcome, row.expected);
        EXPECT_EQ(f.center->added.size(), row.added);
    }
}

} // namespace

} // namespace notification_permission_service_test
