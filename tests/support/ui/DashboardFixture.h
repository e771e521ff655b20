#pragma once

#include "support/AppStoreFixture.h"
#include "support/ui/MemorySceneStorage.h"
#include "support/ui/RecordingWindowFunctions.h"
#include "support/ui/SampleDeviceProfile.h"
#include "support/ui/ScriptedAdminPanelAccessChecker.h"

#include <QStringList>

namespace velmorant::test {

// A store over fakes for the main window: settings seeded before launch, analytics on so that
// screen views are recorded, scene storage in memory and recorded window functions.
class DashboardFixture : public AppStoreFixture
{
protected:
    void launchWith(const std::function<void(AppSettings &)> &seed = {})
    {
        AppSettings settings = AppSettings::defaultValue();
        settings.analyticsEnabled = true;
        settings.hasCompletedOnboarding = true;
        if (seed)
            seed(settings);
        persistSettings(settingsStore, settings);
        AppStore::Dependencies deps = dependencies();
        deps.adminPanelAccessChecker = admin;
        if (notificationService)
            deps.notificationService = notificationService;
        appStore = AppStore::create(std::move(deps));
        ASSERT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() >= 1; }));
        analytics->events.clear();
    }

    // The sample notebook, changed by `adjust`, in the selling or the buying mode.
    void launchSample(bool selling, const std::function<void(DeviceProfile &)> &adjust = {})
    {
        DeviceProfile profile = sampleDeviceProfile();
        if (adjust)
            adjust(profile);
        device->profile = profile;
        launchWith([&](AppSettings &settings) { settings.orvantaModeEnabled = selling; });
    }

    // The "screen_name" of every screen view reported so far, oldest first.
    QStringList screenViews() const
    {
        QStringList names;
        for (const AnalyticsEventRecord &event : analytics->events) {
            if (event.name != AnalyticsEventName::screenView)
                continue;
            const auto found = event.parameters.find(QStringLiteral("screen_name"));
            if (found != event.parameters.end())
                names << std::get<QString>(found->second.value);
        }
        return names;
    }

    // Set: the store uses it in place of the recording one (a live centre's service, say).
    std::shared_ptr<NotificationPermissionServicing> notificationService;
    std::shared_ptr<ScriptedAdminPanelAccessChecker> admin = std::make_shared<ScriptedAdminPanelAccessChecker>();
    MemorySceneStorage sceneStorage;
    RecordingWindowFunctions windows;
};

} // namespace velmorant::test
