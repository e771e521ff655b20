#pragma once

#include "platform/NotificationCenter.h"
#include "store/AppSettingsStore.h"

#include <QStringList>
#include <QUrl>

namespace velmorant::ui {

// The setup flag at launch: "--ui-testing-onboarding" gives true, else "--ui-testing-open-main"
// false (both only in builds with test hooks); otherwise the negation of the stored record's
// onboarding flag, so a missing or unreadable record means setup is incomplete.
bool launchSetupIncomplete(const QStringList &arguments, bool testHooks, const AppSettingsStore &settings);

// Whether some argument begins with "--ui-testing" in a build with test hooks: the quit guard is lifted.
bool interfaceTestingLaunch(const QStringList &arguments, bool testHooks);

// True for an https address on the storefront's host (and port), without user information.
bool isStorefrontURL(const QUrl &url, const QUrl &storefront);

// What a tap on a notification asks for.
struct NotificationRoute
{
    enum class Kind { none, showBatterySection, showMainWindow, openURL };
    Kind kind = Kind::none;
    QUrl url; // openURL only

    bool operator==(const NotificationRoute &) const = default;
};

// "open_battery" true, then the return-to-setup action or "return_to_setup" true, then an
// "action_url" text on the storefront (any other address is dropped). A value of another type
// under a key counts as absent.
NotificationRoute routeNotificationResponse(const NotificationResponse &response, const QUrl &storefront);

} // namespace velmorant::ui
