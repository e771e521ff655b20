/*
 * Derives launch-time flags and notification routes from plain inputs: the argument list, the
 * test-hooks switch, the stored settings and a notification's user info. No state is kept, so each
 * result depends only on the arguments. Route checks run in a fixed priority, and the first match
 * wins.
 */
#include "ui/shell/LaunchRouting.h"

#include "core/StringArray.h"
#include "engagement/SetupReminders.h"

#include <algorithm>

namespace velmorant::ui {

namespace {

bool isTrue(const QVariantMap &userInfo, const QString &key)
{
    const QVariant value = userInfo.value(key);
    // Only a real boolean true counts; a text "true" or the number 1 under the key gives false.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

bool launchSetupIncomplete(const QStringList &arguments, bool testHooks, const AppSettingsStore &settings)
{
    // Without test hooks the test arguments are ignored and the stored record decides.
    if (testHooks) {
        // Onboarding is checked before open-main, so with both arguments present setup counts as
        // incomplete.
        if (stringArrayContains(QStringLiteral("--ui-testing-onboarding"), arguments))
            return true;
        if (stringArrayContains(QStringLiteral("--ui-testing-open-main"), arguments))
            return false;
    }
    return !settings.load().hasCompletedOnboarding;
}

bool interfaceTestingLaunch(const QStringList &arguments, bool testHooks)
{
    return testHooks && std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
        return argument.startsWith(QLatin1String("--ui-testing"));
    });
}

bool isStorefrontURL(const QUrl &url, const QUrl &storefront)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty()
        && url.host().compare(storefront.host(), Qt::CaseInsensitive) == 0 && url.port(443) == storefront.port(443)
        && url.userInfo().isEmpty();
}

NotificationRoute routeNotificationResponse(const NotificationResponse &response, const QUrl &storefront)
{
    using Kind = NotificationRoute::Kind;
    const QVariantMap &info = response.userInfo;
    // The battery flag outranks return-to-setup when both are set.
    if (isTrue(info, QStringLiteral("open_battery")))
        return { Kind::showBatterySection, {} };
    if (response.actionIdentifier == setupreminders::returnToSetupActionIdentifier)
        return { Kind::showMainWindow, {} };
    if (isTrue(info, setupreminders::returnToSetupKey))
        return { Kind::showMainWindow, {} };
    const QVariant link = info.value(QStringLiteral("action_url"));
    if (link.typeId() == QMetaType::QString) {
        // Strict parsing turns malformed text into an invalid URL, which the storefront check then
        // refuses.
        const QUrl url(link.toString(), QUrl::StrictMode);
        if (isStorefrontURL(url, storefront))
            return { Kind::openURL, url };
    }
    // No match gives `Kind::none` with an empty URL.
    return {};
}

} // namespace velmorant::ui
