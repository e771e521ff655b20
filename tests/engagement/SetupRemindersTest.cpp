/*
 * Checks the setupreminders functions against a FakeNotificationCenter. A table covers how the
 * permission status at the moment of leaving setup decides whether the immediate and daily
 * reminders are scheduled, and whether permission is requested. Other tests check the registered
 * category and the exact requests. They also check that syncDailySetupReminder removes or
 * withholds the daily reminder, and that a failing addition does not stop scheduling from
 * completing.
 */
#include "engagement/SetupReminders.h"
#include "support/Await.h"
#include "support/FakeNotificationCenter.h"

#include <gtest/gtest.h>

namespace setup_reminders_test {

using namespace velmorant;
using namespace velmorant::setupreminders;
using velmorant::test::await;

namespace {

using S = NotificationAuthorizationStatus;

TEST(SetupReminders, LeavingSetupSchedulesByPermission)
{
    struct Row
    {
        const char *name;
        S status;
        S afterRequest;
        std::optional<QString> requestError;
        QStringList pending;
        std::size_t requests;
    };
    // Authorized and provisional schedule both reminders. Denied and ephemeral schedule none.
    // notDetermined asks once and schedules only if the answer is authorized, and only if asking
    // did not fail.
    const QStringList both { immediateIdentifier, dailyIdentifier };
    const Row rows[] = {
        { "allowed", S::authorized, S::authorized, std::nullopt, both, 0 },
        { "provisional", S::provisional, S::authorized, std::nullopt, both, 0 },
        { "denied", S::denied, S::authorized, std::nullopt, {}, 0 },
        { "ephemeral", S::ephemeral, S::authorized, std::nullopt, {}, 0 },
        { "asked and granted", S::notDetermined, S::authorized, std::nullopt, both, 1 },
        { "asked and refused", S::notDetermined, S::denied, std::nullopt, {}, 1 },
        { "asking fails", S::notDetermined, S::authorized, QString("no bus"), {}, 1 },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto center = std::make_shared<test::FakeNotificationCenter>();
        center->status = row.status;
        center->statusAfterRequest = row.afterRequest;
        center->requestError = row.requestError;
        // The same status is given to the call as to the centre, so the function's choice follows
        // the passed status.
        await(scheduleSetupIncompleteReminder(row.status, center)); // ends, whatever the centre does
        EXPECT_EQ(center->pendingIdentifiers(), row.pending);
        EXPECT_EQ(center->authorizationRequests.size(), row.requests);
    }
}

TEST(SetupReminders, TheRemindersAndTheirCategory)
{
    auto center = std::make_shared<test::FakeNotificationCenter>();
    center->status = S::authorized;
    registerSetupIncompleteCategory(*center);
    // One category with the single Return to Setup action, its flag set to true.
    EXPECT_EQ(center->categories,
        (std::vector<NotificationCategory> {
            { "Velmorant.setupIncomplete", { { "Velmorant.returnToSetup", "Return to Setup", true } } } }));

    await(scheduleSetupIncompleteReminder(S::authorized, center));
    // Scheduling twice still leaves two pending, because the fixed identifiers make the second
    // call replace the first call's reminders rather than add to them.
    await(scheduleSetupIncompleteReminder(S::authorized, center));
    ASSERT_EQ(center->pending.size(), 2u); // one immediate, one daily
    const NotificationContent content { "Setup incomplete", "Return to Velmorant to finish setup.",
        NotificationSound::defaultSound, { { "return_to_setup", true } }, "Velmorant.setupIncomplete", std::nullopt };
    EXPECT_EQ(center->pending.at(0),
        (NotificationRequest { immediateIdentifier, content, TimeIntervalNotificationTrigger { 1, false } }));
    // Only the hour and the repeat flag are set, so the daily reminder repeats every day at 10:00.
    CalendarNotificationTrigger daily;
    daily.hour = 10;
    daily.repeats = true;
    EXPECT_EQ(center->pending.at(1), (NotificationRequest { dailyIdentifier, content, daily }));

    // Turning the daily reminder off removes it pending and shown, and leaves the immediate one.
    center->delivered = { { dailyIdentifier, content, daily } };
    await(syncDailySetupReminder(center, false));
    EXPECT_EQ(center->pendingIdentifiers(), QStringList { immediateIdentifier });
    EXPECT_TRUE(center->delivered.empty());

    center->status = S::denied;
    // Even when asked to keep the daily reminder, a denied status does not add it back.
    await(syncDailySetupReminder(center, true));
    EXPECT_EQ(center->pendingIdentifiers(), QStringList { immediateIdentifier });
}

TEST(SetupReminders, AFailedAdditionStillEnds)
{
    auto center = std::make_shared<test::FakeNotificationCenter>();
    center->status = S::authorized;
    center->addError = "full";
    // Every add fails, yet the await returns normally and nothing is left pending.
    await(scheduleSetupIncompleteReminder(S::authorized, center));
    EXPECT_TRUE(center->pending.empty());
}

} // namespace

} // namespace setup_reminders_test
