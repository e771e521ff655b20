#pragma once

#ifdef VELMORANT_TEST_HOOKS

#include "core/Date.h"
#include "core/DeviceInfoProviding.h"
#include "engagement/NotificationPermissionServicing.h"
#include "service/CoverageRecord.h"
#include "tradein/SKUDataProviding.h"
#include "tradein/TradeInEstimate.h"
#include "tradein/TradeInHashModifierProviding.h"

namespace velmorant::uitest {

// Fixed records the interface-test launch arguments seed into the settings.
CoverageRecord registeredCoverageFixture(Date now);
CoverageRecord expiredWarrantyCoverageFixture(Date now);
TradeInEstimate estimateFixture(Date checkedAt);
// The stale variant is checked 25 hours before launch.
inline constexpr double staleEstimateAge = 90'000;

// A MacBook Pro that the fixture catalogue knows; `systemVersion` is the running system's.
DeviceProfile uiTestDeviceProfile(const QString &systemVersion);

class UITestSellDeviceInfoService : public DeviceInfoProviding
{
public:
    explicit UITestSellDeviceInfoService(QString systemVersion);
    DeviceProfile collectProfile() const override;

private:
    QString m_systemVersion;
};

// Answers the catalogue match and the price modifier from a fixed catalogue of one MacBook Pro.
class UITestORVDataProvider : public SKUDataProviding, public TradeInHashModifierProviding
{
public:
    static constexpr QStringView fixtureSourceName = u"UI test ORV fixture";

    QString sourceName() const override;
    QCoro::Task<std::vector<SKUIDMapping>> skuLookup(QString modelNumber) override;
    QCoro::Task<std::vector<ComponentVariationRecord>> variationLookup(QString productID) override;
    QCoro::Task<std::vector<ComponentCatalogRecord>> catalogueComponents(QStringList productIDs) override;
    QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(QString hash) override;
};

// Reports "not determined", grants every request without asking anyone and schedules nothing.
class PreviewNotificationPermissionService : public NotificationPermissionServicing
{
public:
    QCoro::Task<NotificationPreferenceState> authorizationState() override;
    QCoro::Task<NotificationPreferenceState> requestAuthorization() override;
    void openNotificationSettings() override { }
    QCoro::Task<void> removeAppNotifications() override { co_return; }
    QCoro::Task<void> replaceScheduledNotifications(std::vector<AppNotificationRequest>) override { co_return; }
    QCoro::Task<void> sendNow(AppNotificationRequest) override { co_return; }
};

} // namespace velmorant::uitest

#endif
