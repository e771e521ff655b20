/*
 * Sets up application store tests for trade-in over a scripted catalogue. SetUp registers four
 * model numbers. Each one is mapped to its own product and the same five component options, with a
 * product record at 300, which with the components' 200 makes the 500. tradeInDependencies builds
 * a real resolver and quote calculator over that catalogue, plugs in the recording login item and
 * quote-event sender, and lets adjustDependencies change the result last. launchWith stores
 * settings, creates the store and waits for its start-up; the helpers after it work on the
 * launched store.
 */
#pragma once

#include "support/AppStoreFixture.h"
#include "support/SampleDevices.h"
#include "support/ScriptedTradeInCatalogue.h"
#include "tradein/InstantQuoteEvent.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

namespace velmorant::test {

// Every value a published property took, in order, read through its change signal.
template <typename Value> class PublishedValues
{
public:
    PublishedValues(AppStore &store, void (AppStore::*changed)(), std::function<Value(const AppStore &)> read)
    {
        // m_context is the receiver, so destroying this recorder disconnects the lambda, which
        // captures this.
        QObject::connect(
            &store, changed, &m_context, [this, &store, read = std::move(read)] { values.push_back(read(store)); });
    }

    std::vector<Value> values;

private:
    QObject m_context;
};

// A login item that records each change asked of it.
class RecordingLoginItemService : public LaunchAtLoginServicing
{
public:
    bool isEnabled() const override { return enabled; }
    void setEnabled(bool value) override
    {
        // Counted on every call, even one that leaves the value unchanged.
        ++changes;
        enabled = value;
    }

    bool enabled = false;
    int changes = 0;
};

// Delivers every quote event at once, keeping a copy.
class RecordingQuoteEventSender : public InstantQuoteEventSending
{
public:
    QCoro::Task<void> send(InstantQuoteEvent event, Uuid) override
    {
        // The Uuid argument is ignored; only the event is kept.
        sent.push_back(std::move(event));
        co_return;
    }

    std::vector<InstantQuoteEvent> sent;
};

// The application store over a scripted trade-in catalogue: a MacBook Pro, an iMac, a Mac mini
// and a Mac Studio the catalogue knows, each priced at 500 from its components, every condition
// hash at modifier 0.85.
class TradeInStoreFixture : public AppStoreFixture
{
protected:
    static constexpr const char *macBookProModel = "MK193B/A";
    static constexpr const char *iMacModel = "MGPC3B/A";
    static constexpr const char *macMiniModel = "MMFJ3B/A";
    static constexpr const char *macStudioModel = "MJMV3B/A";

    void SetUp() override
    {
        AppStoreFixture::SetUp();
        // Every test starts on the MacBook Pro; a test replaces the profile before launching to
        // price another computer.
        device->profile = macBookPro();
        addModel(macBookProModel, "5526", "MacBook");
        addModel(iMacModel, "6001", "iMac");
        addModel(macMiniModel, "6002", "Mac mini");
        addModel(macStudioModel, "6003", "Mac Studio");
        // The component records are shared, so they are added once for all four models.
        for (const auto &[id, type, price] : componentRows)
            catalogueRecord(id, type, Decimal(price));
        // modifiers stays empty, so every hash falls back to this 0.85.
        tradeIn->anyHashModifier = *Decimal::fromString(u"0.85");
    }

    static DeviceProfile macBookPro()
    {
        DeviceProfile p = m1ProMacBookPro();
        p.name = QStringLiteral("Work laptop");
        p.modelNumber = QString::fromLatin1(macBookProModel);
        p.serialNumber = QStringLiteral("C02ABC123");
        p.hasInternalBattery = true;
        p.isAppleSilicon = true;
        p.batteryHealthPercentage = 91;
        p.batteryCycleCount = 212;
        return p;
    }
    static DeviceProfile desktop(const char *modelName, const char *identifier, const char *modelNumber)
    {
        // Starting from the MacBook Pro keeps its chip, memory, storage and serial number; only
        // the name, model fields and battery differ.
        DeviceProfile p = macBookPro();
        p.name = QStringLiteral("Studio desk");
        p.modelName = QString::fromLatin1(modelName);
        p.modelIdentifier = QString::fromLatin1(identifier);
        p.modelNumber = QString::fromLatin1(modelNumber);
        p.hasInternalBattery = false;
        p.batteryHealthPercentage.reset();
        p.batteryCycleCount.reset();
        return p;
    }
    static DeviceProfile iMac() { return desktop("iMac", "iMac21,1", iMacModel); }
    static DeviceProfile macMini() { return desktop("Mac mini", "Macmini9,1", macMiniModel); }
    static DeviceProfile macStudio() { return desktop("Mac Studio", "Mac13,1", macStudioModel); }

    AppStore::Dependencies tradeInDependencies()
    {
        AppStore::Dependencies deps = dependencies();
        // Resolver and calculator share one catalogue, so its gates, failures and counters see
        // calls from both.
        deps.skuResolver = std::make_shared<SKUResolver>(tradeIn);
        deps.tradeInQuoteCalculator = std::make_shared<TradeInQuoteCalculator>(tradeIn);
        deps.launchAtLoginService = loginItem;
        deps.instantQuoteEventSender = quoteEvents;
        // Runs after every other assignment, so a test's hook can replace any dependency.
        if (adjustDependencies)
            adjustDependencies(deps);
        return deps;
    }

    // Launches over `settings` and waits for the start-up hand-over of the reminders.
    void launchWith(const AppSettings &settings)
    {
        persistSettings(settingsStore, settings);
        // Counted before the store exists, so the wait below wants exactly one new hand-over,
        // whatever earlier launches in the test left.
        const std::size_t handOvers = reminderService->calls.size();
        appStore = AppStore::create(tradeInDependencies());
        // A failed assertion here returns from this helper, not from the calling test.
        ASSERT_TRUE(processEventsUntil([&] { return clock->pendingSleepers() >= 1; }));
        ASSERT_TRUE(processEventsUntil([&] { return reminderService->calls.size() == handOvers + 1; }));
    }
    void launchSelling(bool analytics = true, bool adsMeasurement = true)
    {
        AppSettings settings = AppSettings::defaultValue();
        settings.orvantaModeEnabled = true;
        settings.analyticsEnabled = analytics;
        settings.adsMeasurementEnabled = adsMeasurement;
        launchWith(settings);
    }

    // Answers every question the MacBook Pro needs, all included and in the best condition.
    void answerEverything()
    {
        appStore->setBodyCondition(TradeInConditionGrade::excellent);
        appStore->setScreenCondition(TradeInConditionGrade::excellent);
        appStore->setBatteryCondition(AutomaticBatteryGrade::good);
        appStore->setSystemFunctions(true);
        appStore->setTrackpadWorks(true);
        appStore->setKeyboardWorks(true);
        appStore->setBritishKeyboard(true);
        appStore->setChargerIncluded(true);
        appStore->setDesktopAccessoriesIncluded(true);
    }

    std::vector<AnalyticsEventName> eventNames() const
    {
        std::vector<AnalyticsEventName> names;
        for (const AnalyticsEventRecord &event : analytics->events)
            names.push_back(event.name);
        return names;
    }
    std::vector<QString> debugMessages() const
    {
        std::vector<QString> messages;
        // Each entry reads "category: message".
        for (const DiagnosticEvent &event : appStore->debugEvents())
            messages.push_back(event.category + QStringLiteral(": ") + event.message);
        return messages;
    }

    std::shared_ptr<ScriptedTradeInCatalogue> tradeIn = std::make_shared<ScriptedTradeInCatalogue>();
    std::shared_ptr<RecordingLoginItemService> loginItem = std::make_shared<RecordingLoginItemService>();
    std::shared_ptr<RecordingQuoteEventSender> quoteEvents = std::make_shared<RecordingQuoteEventSender>();
    std::function<void(AppStore::Dependencies &)> adjustDependencies;

private:
    struct ComponentRow
    {
        const char *id;
        const char *type;
        int price;
    };
    // The option prices add up to 200 (100 + 50 + 40 + 10 + 0).
    static constexpr ComponentRow componentRows[] = {
        { "812", "Processor", 100 },
        { "912", "graphics", 50 },
        { "701", "memory", 40 },
        { "620", "storage", 10 },
        { "330", "colour", 0 },
    };

    void catalogueRecord(const char *id, const char *type, Decimal price)
    {
        ComponentCatalogRecord record;
        record.productID = QString::fromLatin1(id);
        record.productName = QStringLiteral("Option ") + record.productID;
        record.productType = QString::fromLatin1(type);
        record.buyPrice = price;
        record.maxPrice = price;
        // Every record, products included, carries the same deductions: 25 for accessories, 20 for
        // keyboard layout and 15 for power.
        record.orvDeductAccessories = Decimal(25);
        record.orvDeductKeyboardLayout = Decimal(20);
        record.orvDeductPower = Decimal(15);
        tradeIn->records.push_back(record);
    }
    void addModel(const char *modelNumber, const char *productID, const char *productType)
    {
        const QString product = QString::fromLatin1(productID);
        // The product comes first, then the five option ids in the same order as componentRows.
        tradeIn->mappings.push_back({ QString::fromLatin1(modelNumber),
            { product, QStringLiteral("812"), QStringLiteral("912"), QStringLiteral("701"), QStringLiteral("620"),
                QStringLiteral("330") } });
        // Keys restart at 1 for each model, so the four products all use variation keys 1 to 5.
        qint64 key = 0;
        for (const auto &row : componentRows)
            tradeIn->variations.push_back({ ++key, QString::fromLatin1(row.id), product });
        catalogueRecord(productID, productType, Decimal(300));
    }
};

} // namespace velmorant::test
