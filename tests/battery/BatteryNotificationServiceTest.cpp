/*
 * Unit-tests BatteryNotificationService against a fake notification centre and a fake
 * desktop-entry launcher, with each Fixture wiring fresh fakes into a new service. The tables pin
 * how centre statuses map to preference states and which statuses allow a post. They also pin the
 * exact request built for a send and that permission is re-read on every send. Add failures are
 * swallowed while authorisation errors propagate, and settings panels are tried in a fixed order.
 */
#include "battery/BatteryNotificationService.h"
#include "core/Uuid.h"
#include "support/Await.h"
#include "support/FakeDesktopEntryLauncher.h"
#include "support/FakeNotificationCenter.h"

#include <gtest/gtest.h>

namespace battery_notification_service_test {

using namespace velmorant;
using velmorant::test::await;

namespace {

// Shared pointers let a test set fake state and read the recorded calls after the service has been
// given the same objects.
struct Fixture
{
    std::shared_ptr<test::FakeNotificationCenter> center = std::make_shared<test::FakeNotificationCenter>();
    std::shared_ptr<test::FakeDesktopEntryLauncher> launcher = std::make_shared<test::FakeDesktopEntryLauncher>();
    BatteryNotificationService service { center, launcher };
};

TEST(BatteryNotificationService, MapsTheCentresStatus)
{
    using S = NotificationAuthorizationStatus;
    using P = NotificationPreferenceState;
    // Ephemeral collapses into authorized, and a value outside the enum (42) maps to unknown
    // instead of failing.
    const std::pair<S, P> rows[] = {
        { S::notDetermined, P::notDetermined },
        { S::denied, P::denied },
        { S::authorized, P::authorized },
        { S::provisional, P::provisional },
        { S::ephemeral, P::authorized },
        { static_cast<S>(42), P::unknown },
    };
    Fixture f;
    for (const auto &[status, expected] : rows) {
        SCOPED_TRACE(static_cast<int>(status));
        f.center->status = status;
        EXPECT_EQ(await(f.service.authorizationStatus()), expected);
    }
}

TEST(BatteryNotificationService, PostsOnlyWithPermission)
{
    using S = NotificationAuthorizationStatus;
    // Every granted status, including provisional and ephemeral, lets a send through; denied,
    // undetermined and out-of-range statuses post nothing.
    const std::pair<S, bool> rows[] = {
        { S::authorized, true },
        { S::provisional, true },
        { S::ephemeral, true },
        { S::denied, false },
        { S::notDetermined, false },
        { static_cast<S>(42), false },
    };
    for (const auto &[status, posted] : rows) {
        SCOPED_TRACE(static_cast<int>(status));
        // A fresh fixture per row keeps the added list counting only that row's send.
        Fixture f;
        f.center->status = status;
        await(f.service.send("temperature", "Battery is warm", "Your battery is at 41 °C."));
        EXPECT_EQ(f.center->added.size(), posted ? 1u : 0u);
    }
}

TEST(BatteryNotificationService, BuildsTheRequest)
{
    Fixture f;
    f.center->status = NotificationAuthorizationStatus::authorized;
    const Uuid check = *Uuid::fromString(u"6f1c2d3e-4a5b-4c6d-8e9f-0a1b2c3d4e5f");
    // The Uuid is parsed from lower case yet appears upper case in the expected identifier, so the
    // identifier is a fixed battery prefix followed by the key built from the Uuid's own string
    // form.
    await(f.service.send("check." + check.toString() + ".ready", "Ready", "The battery is fully charged."));

    ASSERT_EQ(f.center->added.size(), 1u);
    // Besides the prefixed identifier, the request carries the default sound, an open_battery flag
    // in user info and a time-interval trigger of {1, false}.
    const NotificationRequest expected {
        "Velmorant.battery.check.6F1C2D3E-4A5B-4C6D-8E9F-0A1B2C3D4E5F.ready",
        NotificationContent { "Ready", "The battery is fully charged.", NotificationSound::defaultSound,
            QVariantMap { { "open_battery", true } } },
        TimeIntervalNotificationTrigger { 1, false },
    };
    EXPECT_EQ(f.center->added.front(), expected);
    // Equality alone could accept an integer 1; this check insists the flag is stored as a bool.
    EXPECT_EQ(f.center->added.front().content.userInfo.value("open_battery").typeId(), QMetaType::Bool);
}

TEST(BatteryNotificationService, ReadsPermissionForEverySend)
{
    Fixture f;
    f.center->status = NotificationAuthorizationStatus::authorized;
    await(f.service.send("temperature", "Warm", "41 °C"));
    f.center->status = NotificationAuthorizationStatus::denied;
    await(f.service.send("temperature", "Warm", "42 °C"));
    // Two sends mean two status queries: permission is never cached, so the denial set between
    // them blocks the second post.
    EXPECT_EQ(f.center->statusQueries, 2);
    EXPECT_EQ(f.center->added.size(), 1u);
}

TEST(BatteryNotificationService, FailedAddIsDropped)
{
    Fixture f;
    f.center->status = NotificationAuthorizationStatus::authorized;
    f.center->addError = "no server";
    // A centre that fails to add the request must not make send throw; the notification is simply
    // lost.
    EXPECT_NO_THROW(await(f.service.send("temperature", "Warm", "41 °C")));
}

TEST(BatteryNotificationService, RequestAsksForAlertAndSoundAndPassesErrorsOn)
{
    Fixture f;
    EXPECT_TRUE(await(f.service.requestAuthorization()));
    ASSERT_EQ(f.center->authorizationRequests.size(), 1u);
    // Alert and sound are requested; the third option stays off.
    EXPECT_EQ(f.center->authorizationRequests.front(), (NotificationAuthorizationOptions { true, true, false }));

    Fixture denied;
    // The result follows the status the centre reports after the request, so a denial returns
    // false rather than raising an error.
    denied.center->statusAfterRequest = NotificationAuthorizationStatus::denied;
    EXPECT_FALSE(await(denied.service.requestAuthorization()));

    Fixture failing;
    failing.center->requestError = "refused";
    // Unlike a failed add, a failed authorisation request propagates as NotificationError.
    EXPECT_THROW(await(failing.service.requestAuthorization()), NotificationError);
}

TEST(BatteryNotificationService, OpensTheFirstInstalledSettingsPanel)
{
    struct Row
    {
        QSet<QString> installed;
        QStringList attempts;
    };
    // The GNOME panel is tried first and the search stops at the first installed entry; with
    // neither installed, both are attempted in order.
    const Row rows[] = {
        { { "gnome-notifications-panel.desktop", "kcm_notifications.desktop" },
            { "gnome-notifications-panel.desktop" } },
        { { "kcm_notifications.desktop" }, { "gnome-notifications-panel.desktop", "kcm_notifications.desktop" } },
        { {}, { "gnome-notifications-panel.desktop", "kcm_notifications.desktop" } },
    };
    for (const Row &row : rows) {
        Fixture f;
        f.launcher->installed = row.installed;
        f.service.openNotificationSettings();
        EXPECT_EQ(f.launcher->attempts, row.attempts);
    }
}

} // namespace

} // namespace battery_notification_service_test
