/*
 * Provides fixed data for interface tests in builds with test hooks: seeded coverage and estimate
 * records, a device profile, and a catalogue of one machine served through the SKU and
 * price-modifier provider interfaces. The fixtureProducts table is the catalogue's single source.
 * variationLookup lists each entry except the base product as a variation of it, and
 * catalogueComponents turns the requested entries into catalogue records. skuLookup answers only
 * the fixture model number, with the table's IDs in table order. The notification stub answers
 * without side effects.
 */
#include "store/InterfaceTestFixtures.h"

#ifdef VELMORANT_TEST_HOOKS

#include <array>

namespace velmorant::uitest {

namespace {

struct FixtureProduct
{
    const char *productID;
    const char *productName;
    const char *productType;
};

// The first entry is the base product named by fixtureProductID. The order of the others sets the
// variation keys: 5522 gets 0, 5547 gets 1, 5508 gets 2, 5516 gets 3 and 5632 gets 4.
constexpr std::array fixtureProducts {
    FixtureProduct { "5526", "MacBook Pro (16-inch, M1 2021)", "macbook" },
    FixtureProduct { "5522", "M1 Pro - 10 Core", "processor" },
    FixtureProduct { "5547", "16 Core", "graphics" },
    FixtureProduct { "5508", "16GB", "memory" },
    FixtureProduct { "5516", "512GB Flash SSD", "storage" },
    FixtureProduct { "5632", "Space Grey", "colour" },
};

const QString fixtureModelNumber = QStringLiteral("MK193B/A");
const QString fixtureProductID = QStringLiteral("5526");

// Builds a record with every price and deduction at zero. Only the base product gets a range and a
// year.
ComponentCatalogRecord catalogRecord(const FixtureProduct &product)
{
    ComponentCatalogRecord record;
    record.buyPrice = Decimal(0);
    record.maxPrice = Decimal(0);
    record.productID = QString::fromLatin1(product.productID);
    record.productName = QString::fromUtf8(product.productName);
    record.productTermName = record.productName;
    record.productType = QString::fromLatin1(product.productType);
    // The family is the type with its first letter capitalised, so "processor" becomes "Processor"
    // and "memory" becomes "Memory".
    record.productFamily = record.productType.left(1).toUpper() + record.productType.mid(1);
    record.orvDeductKeyboardLayout = Decimal(0);
    record.orvDeductPower = Decimal(0);
    if (record.productType == QLatin1String("macbook")) {
        record.productRange = QStringLiteral("MacBook Pro");
        record.year = QStringLiteral("2021");
    }
    return record;
}

} // namespace

// checkedAt is the launch time, so the seeded check counts as just made.
CoverageRecord registeredCoverageFixture(Date now)
{
    CoverageRecord record;
    record.serialNumber = QStringLiteral("UITEST123");
    record.servicePlanStatus = QStringLiteral("Active");
    record.orderNumber = QStringLiteral("UI-TEST-ORDER");
    record.postCode = QStringLiteral("IP1 1AA");
    record.checkedAt = now;
    return record;
}

// Keeps the registered fixture's serial, order and postcode, but sets a warranty expiry long past
// and adds active service-plan details.
CoverageRecord expiredWarrantyCoverageFixture(Date now)
{
    CoverageRecord record = registeredCoverageFixture(now);
    record.warrantyExpiry = QStringLiteral("2000-01-01");
    record.servicePlan = ServicePlanDetails { QStringLiteral("Active"), QStringLiteral("2000-01-02"),
        QStringLiteral("2099-01-01"), QStringLiteral("Yearly") };
    return record;
}

// The caller passes checkedAt so the same estimate can be seeded fresh (now) or stale (now minus
// staleEstimateAge). The display text and the raw value both say 725.
TradeInEstimate estimateFixture(Date checkedAt)
{
    TradeInEstimate estimate;
    estimate.displayValue = QStringLiteral("£725.00");
    estimate.rawValue = Decimal(725);
    estimate.source = QStringLiteral("UI test fixture");
    estimate.checkedAt = checkedAt;
    estimate.isMatched = true;
    return estimate;
}

// The figures agree with the fixture catalogue. Eight performance cores plus two efficiency cores
// give the ten CPU cores. The memory is 16 × 1024³ bytes, matching the "16GB" entry.
DeviceProfile uiTestDeviceProfile(const QString &systemVersion)
{
    DeviceProfile profile;
    profile.name = QStringLiteral("UI Test MacBook Pro");
    profile.modelName = QStringLiteral("MacBook Pro");
    profile.modelIdentifier = QStringLiteral("MacBookPro18,1");
    profile.modelNumber = fixtureModelNumber;
    profile.chassisModelNumber = QStringLiteral("A2485");
    profile.chipName = QStringLiteral("Apple M1 Pro");
    profile.cpuCoreCount = 10;
    profile.performanceCoreCount = 8;
    profile.efficiencyCoreCount = 2;
    profile.gpuCoreCount = 16;
    profile.memoryBytes = 17'179'869'184ULL;
    profile.storageBytes = 1'000'000'000'000ULL;
    profile.macOSVersion = systemVersion;
    profile.serialNumber = QStringLiteral("UITESTSELL");
    profile.batteryHealthPercentage = 91;
    profile.batteryCycleCount = 120;
    // Derived from the model name rather than set, so it is true for this fixture.
    profile.hasInternalBattery = profile.modelName.startsWith(QLatin1String("MacBook"));
    profile.isAppleSilicon = true;
    return profile;
}

UITestSellDeviceInfoService::UITestSellDeviceInfoService(QString systemVersion)
    : m_systemVersion(std::move(systemVersion))
{
}

// Only the hardware is fixed; the operating-system version given at construction passes through.
DeviceProfile UITestSellDeviceInfoService::collectProfile() const
{
    return uiTestDeviceProfile(m_systemVersion);
}

QString UITestORVDataProvider::sourceName() const
{
    return fixtureSourceName.toString();
}

// Any other model number yields an empty list, which callers see as no catalogue match.
QCoro::Task<std::vector<SKUIDMapping>> UITestORVDataProvider::skuLookup(QString modelNumber)
{
    if (modelNumber != fixtureModelNumber)
        co_return {};
    co_return std::vector { SKUIDMapping { fixtureModelNumber,
        SKUIdentifierSet { fixtureProductID, QStringLiteral("5522"), QStringLiteral("5547"), QStringLiteral("5508"),
            QStringLiteral("5516"), QStringLiteral("5632") } } };
}

// Only the base product has variations. Each other table entry becomes one variation, in table
// order, keyed from 0.
QCoro::Task<std::vector<ComponentVariationRecord>> UITestORVDataProvider::variationLookup(QString productID)
{
    std::vector<ComponentVariationRecord> variations;
    if (productID != fixtureProductID)
        co_return variations;
    qint64 key = 0;
    for (const FixtureProduct &product : fixtureProducts) {
        if (fixtureProductID == QLatin1String(product.productID))
            continue;
        // The fields are the running key, the entry's ID, then the base product ID.
        variations.push_back({ key++, QString::fromLatin1(product.productID), fixtureProductID });
    }
    co_return variations;
}

// The output follows table order, not request order. IDs not in the table are dropped, and an ID
// requested twice still yields one record.
QCoro::Task<std::vector<ComponentCatalogRecord>> UITestORVDataProvider::catalogueComponents(QStringList productIDs)
{
    std::vector<ComponentCatalogRecord> records;
    for (const FixtureProduct &product : fixtureProducts) {
        if (productIDs.contains(QLatin1String(product.productID)))
            records.push_back(catalogRecord(product));
    }
    co_return records;
}

// Only the single fixture hash has a record, with a modifier of 1. Every other hash gets no
// record.
QCoro::Task<std::optional<TradeInHashModifierRecord>> UITestORVDataProvider::hashModifier(QString hash)
{
    if (hash != QLatin1String("AAAYYYN"))
        co_return std::nullopt;
    co_return TradeInHashModifierRecord { hash, Decimal(1) };
}

QCoro::Task<NotificationPreferenceState> PreviewNotificationPermissionService::authorizationState()
{
    co_return NotificationPreferenceState::notDetermined;
}

QCoro::Task<NotificationPreferenceState> PreviewNotificationPermissionService::requestAuthorization()
{
    co_return NotificationPreferenceState::authorized;
}

} // namespace velmorant::uitest

#endif
