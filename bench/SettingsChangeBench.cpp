// One change of the settings record as the e-mail field makes it (a keystroke), on the main thread,
// with a record as large as the store keeps it: ten coverage checks, an order of five items, fifty
// queued quote events and a finished intake. Beside it, one copy of the same record: the change
// should cost the main thread a few copies, whatever the disk does, because the encoding and the
// writing happen on the settings writer's own thread. One encode is measured for comparison.
#include "StoreBenchSupport.h"

#include "platform/AttestationTokenProvider.h"
#include "platform/HttpTransport.h"
#include "service/ServiceURL.h"
#include "store/AppStore.h"
#include "tradein/InstantQuoteEvent.h"
#include "tradein/ORVDataCache.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>
#include <vector>

using namespace velmorant;
using namespace velmorant::bench;

namespace {

// One fixed profile, used as the store's device and in every queued quote event. Its serial
// matches the one in the coverage checks and the draft.
DeviceProfile macBook()
{
    DeviceProfile profile;
    profile.name = QStringLiteral("Owner's MacBook Pro");
    profile.modelName = QStringLiteral("MacBook Pro");
    profile.modelIdentifier = QStringLiteral("MacBookPro18,1");
    profile.modelNumber = QStringLiteral("MK193B/A");
    profile.serialNumber = QStringLiteral("C02XY1234567");
    return profile;
}

// Every field is fixed except checkedAt, so the ten history entries differ only in time.
CoverageRecord coverage(Date checkedAt)
{
    return CoverageRecord { QStringLiteral("C02XY1234567"), QStringLiteral("Active"), QStringLiteral("01/03/2027"),
        QStringLiteral("PV-100234"), QStringLiteral("SW1A 1AA"), QStringLiteral("£725.00"), checkedAt,
        ServicePlanDetails { QStringLiteral("Active"), QStringLiteral("01/03/2026"), QStringLiteral("01/03/2029"),
            QStringLiteral("Yearly") } };
}

// Five lines that differ only in record ID and the serial's last digit. Each sets priceIncTax, not
// priceExTax or lineTotal.
OrderDetails order(Date checkedAt)
{
    OrderDetails details;
    details.orderNumber = QStringLiteral("PV-100234");
    details.orderDate = QStringLiteral("01/03/2026");
    details.orderStatus = QStringLiteral("Dispatched");
    details.total = *Decimal::fromString(u"2399.00");
    details.paymentMethod = QStringLiteral("Card");
    details.trackingNumber = QStringLiteral("TRK123456789GB");
    details.billing = { QStringLiteral("A Owner"), {}, QStringLiteral("1 High Street"), {}, {},
        QStringLiteral("London"), {}, QStringLiteral("SW1A 1AA"), QStringLiteral("United Kingdom"),
        QStringLiteral("07700 900123"), QStringLiteral("owner@example.com") };
    details.delivery = details.billing;
    for (int i = 0; i < 5; ++i) {
        OrderItem item;
        item.recordID = QStringLiteral("line-%1").arg(i);
        item.name = QStringLiteral("MacBook Pro (16-inch, M1 2021) %1").arg(i);
        item.processor = QStringLiteral("M1 Pro - 10 Core");
        item.graphics = QStringLiteral("16 Core");
        item.memory = QStringLiteral("16GB");
        item.storage = QStringLiteral("512GB Flash SSD");
        item.colour = QStringLiteral("Space Grey");
        item.warranty = QStringLiteral("12 months");
        item.condition = QStringLiteral("Excellent");
        item.imageURL = QUrl(QStringLiteral("https://images.example/products/5526.jpg"));
        item.priceIncTax = *Decimal::fromString(u"479.80");
        // i runs from 0 to 4, so i = 3 gives C02XY1234563.
        item.serialNumber = QStringLiteral("C02XY123456%1").arg(i);
        item.warrantyExpiry = QStringLiteral("01/03/2027");
        details.items.push_back(item);
    }
    details.checkedAt = checkedAt;
    return details;
}

SellOnboardingDraft draft(const Clock &clock)
{
    using Kind = SpecificationComponentKind;
    SellOnboardingDraft draft;
    TradeInSpecificationSnapshot &specification = draft.specification;
    specification.capturedAt = clock.now();
    specification.sourceName = QStringLiteral("Firebase SQL Connect");
    specification.serialNumber = QStringLiteral("C02XY1234567");
    specification.modelIdentifier = QStringLiteral("MacBookPro18,1");
    specification.modelNumber = QStringLiteral("MK193B/A");
    ComponentCatalogRecord model;
    model.productID = QStringLiteral("5526");
    model.productName = QStringLiteral("MacBook Pro (16-inch, M1 2021)");
    model.productType = QStringLiteral("macbook");
    model.year = QStringLiteral("2021");
    specification.modelRecord = model;
    specification.identifiers = SKUIdentifierSet { "5526", "5522", "5547", "5508", "5516", "5632" };
    // Five groups of four options each, with ids 5500 to 5503 named Option 0 to Option 3. The
    // fifth field is true only for the second option, 5501, and the sixth is false throughout.
    for (const Kind kind : { Kind::processor, Kind::graphics, Kind::memory, Kind::storage, Kind::colour }) {
        LockedSpecificationGroup group { kind, {} };
        for (int option = 0; option < 4; ++option)
            group.options.push_back({ QString::number(5500 + option), QStringLiteral("Option %1").arg(option),
                QStringLiteral("Family"), QStringLiteral("type"), option == 1, false });
        specification.groups.push_back(group);
    }
    draft.answers.bodyCondition = TradeInConditionGrade::good;
    draft.answers.screenCondition = TradeInConditionGrade::excellent;
    draft.answers.batteryCondition = AutomaticBatteryGrade::good;
    draft.answers.systemFunctions = true;
    draft.answers.keyboardWorks = true;
    draft.answers.trackpadWorks = true;
    draft.answers.britishKeyboard = true;
    draft.answers.chargerIncluded = true;
    draft.answers.appleCareValid = false;
    draft.startedAt = clock.now();
    draft.updatedAt = clock.now();
    return draft;
}

// Starts from the defaults and fills each list the store keeps large. This is the record written
// to disk before the store is created.
AppSettings largestRecord(const Clock &clock)
{
    // One breakdown shared by the finished intake and all fifty events.
    const TradeInQuoteBreakdown priced { "BAAYYYY", TradeInHashSchema::macBook, Decimal(1), Decimal(725), Decimal(725),
        {}, Decimal(725), *Decimal::fromString(u"797.50"), "Firebase SQL Connect", "Firebase SQL Connect" };
    AppSettings settings = AppSettings::defaultValue();
    settings.hasCompletedOnboarding = true;
    settings.analyticsEnabled = true;
    settings.lastKnownEmail = QStringLiteral("owner@example.com");
    settings.lastPostCode = QStringLiteral("SW1A 1AA");
    // One check a day going back: i = 0 is now and i = 9 is 777,600 seconds earlier, so front() is
    // the newest.
    for (int i = 0; i < 10; ++i)
        settings.coverageHistory.push_back(coverage(clock.now().addingSeconds(-86400.0 * i)));
    settings.lastCoverage = settings.coverageHistory.front();
    settings.lastOrderDetails = order(clock.now());
    settings.lastServicePlanEligible = true;
    const SellOnboardingDraft finished = draft(clock);
    // The intake reuses the draft's specification, answers and start time, is finished now,
    // carries the same breakdown and has nothing in its last field.
    settings.lastCompletedTradeInIntake = CompletedTradeInIntake { finished.specification, finished.answers,
        finished.startedAt, clock.now(), priced, std::nullopt };
    const AppBundleInfo bundle { QStringLiteral("1.4.0"), QStringLiteral("212") };
    // Fifty events made from the same draft, breakdown, profile, bundle and clock.
    for (int i = 0; i < 50; ++i)
        settings.pendingInstantQuoteEvents.push_back(
            InstantQuoteEvent::make(finished, priced, macBook(), bundle, clock));
    return settings;
}

// A store over quiet services holding the largest record, its settings beside the application's
// real data. Quote events cannot be delivered here (no attestation token), so all fifty stay queued.
struct Scene
{
    // The record is on disk before the store is made, so the store starts from it. The event
    // sender is replaced before create(), so the start-up delivery uses the sender with no token.
    Scene()
        : folder(dataLocation() + "/velmorant-bench-settings-XXXXXX")
    {
        if (!folder.isValid())
            throw std::runtime_error("no folder for the benchmark");
        persistSettings(settingsStore, largestRecord(*clock));

        const auto device = std::make_shared<Device>();
        device->profile = macBook();
        AppStore::Dependencies services = quietStoreDependencies(
            clock, settingsStore, device, std::make_shared<ORVDataCache>(folder.filePath("orv-cache-v1.json")));
        // Quote events cannot be delivered here: the build has no attestation token.
        services.instantQuoteEventSender = std::make_shared<FirebaseInstantQuoteEventSender>(
            appWebBaseURL(), std::make_shared<HttpTransport>(), std::make_shared<NoAttestationTokenProvider>());
        store = AppStore::create(std::move(services));
        // Let the start-up task run (and its quote-event delivery fail) before measuring.
        QDeadlineTimer deadline(2000);
        // Always runs the full two seconds in 5 ms slices rather than stopping when idle, so the
        // start-up task and whatever it posts have that long to run.
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // If the failed delivery had dropped events, the keystrokes would be measured against a
        // smaller record, so construction throws instead.
        if (store->settings().pendingInstantQuoteEvents.size() != 50)
            throw std::runtime_error("the queued quote events were not kept");
    }

    // Declared first, so the folder exists before settingsStore uses its path; it is destroyed
    // last, after the store.
    QTemporaryDir folder;
    std::shared_ptr<BenchClock> clock = std::make_shared<BenchClock>();
    AppSettingsStore settingsStore { DefaultsDomain(folder.filePath("defaults.ini")) };
    std::shared_ptr<AppStore> store;
};

// Built once on first call. main passes a call to it to runBenchmarks, and every benchmark here
// shares this one store.
Scene &scene()
{
    static Scene instance;
    return instance;
}

void BM_EmailKeystroke(benchmark::State &state)
{
    Scene &s = scene();
    const QString address = QStringLiteral("owner@example.com");
    // The address has 17 characters, so typed runs from 1 to 17 and back to 1. Each call passes a
    // prefix such as "o", "ow" and so on up to the full address, then "o" again, and two calls in
    // a row never pass the same string. The 500th call has typed = 7, "owner@e".
    int typed = 0;
    for (auto _ : state) {
        // Types the address and starts again, as someone retyping it would.
        typed = typed % address.size() + 1;
        // Only this call is inside the timing; any save it starts finishes off the clock, as the
        // flush after the loop shows.
        s.store->setRegistrationEmail(address.left(typed));
    }
    // Outside the timed loop: the writer's thread finishes the last save.
    runUntilDone(s.store->settingsFlushed());
    // The counter is the record's encoded size, or 0 if encoding yields nothing.
    const std::optional<QByteArray> bytes = encodeSettings(s.store->settings());
    state.counters["record_bytes"] = bytes ? double(bytes->size()) : 0;
}

void BM_CopyRecord(benchmark::State &state)
{
    // Copies the store's current record, so each copy is the same large record the keystroke
    // changes.
    const AppSettings record = scene().store->settings();
    std::vector<AppSettings> copies;
    // Reserved for the fixed 500 iterations, so no reallocation or moving of earlier copies falls
    // inside the timing.
    copies.reserve(size_t(state.max_iterations));
    for (auto _ : state)
        copies.push_back(record);
    // Released after the timed loop: only the copy is measured.
    benchmark::DoNotOptimize(copies.data());
}

// Encodes on the calling thread each iteration and discards the result, for comparison with the
// keystroke.
void BM_EncodeRecord(benchmark::State &state)
{
    const AppSettings record = scene().store->settings();
    for (auto _ : state)
        benchmark::DoNotOptimize(encodeSettings(record));
}

// Fixed iteration counts, which BM_CopyRecord's reserve relies on through max_iterations.
BENCHMARK(BM_EmailKeystroke)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_CopyRecord)->Unit(benchmark::kMicrosecond)->Iterations(500);
BENCHMARK(BM_EncodeRecord)->Unit(benchmark::kMicrosecond)->Iterations(500);

} // namespace

int main(int argc, char **argv)
{
    // Without this call, the scene's two-second start-up pump would fall inside whichever
    // benchmark first calls scene().
    return runBenchmarks(argc, argv, [] { scene(); });
}
