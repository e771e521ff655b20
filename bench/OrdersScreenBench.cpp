// The Orders screen given an order of the most lines a reply may carry, off screen: how long until
// its first frame is drawn (the order arrives, the screen refreshes, the window paints), and how
// long until every line's block is built and drawn. Pictures are not loaded (no transport), so
// the figures are the screen's own work.
#include "StoreBenchSupport.h"

#include "service/OrderDetails.h"
#include "store/AppStore.h"
#include "tradein/ORVDataCache.h"
#include "ui/screens/OrderItemBlock.h"
#include "ui/screens/OrdersView.h"
#include "ui/shared/ExternalLinkService.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <stdexcept>

using namespace velmorant;
using namespace velmorant::bench;

namespace {

OrderDetails largestOrder(const QString &variant)
{
    OrderDetails details;
    details.orderNumber = QStringLiteral("PV-100234");
    details.orderDate = QStringLiteral("01/03/2026");
    details.total = *Decimal::fromString(u"95960.00");
    details.paymentMethod = QStringLiteral("Card");
    details.billing = { QStringLiteral("A Owner"), {}, QStringLiteral("1 High Street"), {}, {},
        QStringLiteral("London"), {}, QStringLiteral("SW1A 1AA"), QStringLiteral("United Kingdom"),
        QStringLiteral("07700 900123"), QStringLiteral("owner@example.com") };
    details.delivery = details.billing;
    for (std::size_t i = 0; i < OrderDetails::maximumItems; ++i) {
        OrderItem item;
        item.recordID = QStringLiteral("line-%1").arg(i);
        item.name = QStringLiteral("MacBook Pro (16-inch, M1 2021) %1 %2").arg(variant).arg(i);
        item.processor = QStringLiteral("M1 Pro - 10 Core");
        item.graphics = QStringLiteral("16 Core");
        item.memory = QStringLiteral("16GB");
        item.storage = QStringLiteral("512GB Flash SSD");
        item.colour = QStringLiteral("Space Grey");
        item.warranty = QStringLiteral("12 months");
        item.condition = QStringLiteral("Excellent");
        item.imageURL = QUrl(QStringLiteral("https://images.example/products/%1.jpg").arg(i));
        item.priceExTax = *Decimal::fromString(u"399.83");
        item.lineTotal = *Decimal::fromString(u"479.80");
        item.taxClass = QStringLiteral("Standard");
        item.serialNumber = QStringLiteral("C02XY1%1").arg(i, 6, 10, QLatin1Char('0'));
        item.warrantyExpiry = QStringLiteral("01/03/2027");
        details.items.push_back(item);
    }
    return details;
}

// The store's published-state setters are protected in builds without test hooks; their member
// pointers, named through a subclass, still belong to the store and call it as the flows do.
struct StoreSetters : AppStore
{
    using AppStore::setOrderDetails;
    using AppStore::setOrderState;
};

struct Scene
{
    Scene()
        : folder(dataLocation() + "/velmorant-bench-orders-XXXXXX")
    {
        if (!folder.isValid())
            throw std::runtime_error("no folder for the benchmark");
        const auto device = std::make_shared<Device>();
        store = AppStore::create(quietStoreDependencies(
            clock, settingsStore, device, std::make_shared<ORVDataCache>(folder.filePath("orv-cache-v1.json"))));
        QDeadlineTimer deadline(1000);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        view = openScreen();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<ui::OrdersView> openScreen() const
    {
        auto screen = std::make_unique<ui::OrdersView>(store, links, nullptr);
        screen->setAttribute(Qt::WA_DontShowOnScreen);
        screen->resize(1100, 900);
        screen->show();
        return screen;
    }

    // Swaps in the other of two orders of the same size, so every line's block is built anew.
    void showNextOrder()
    {
        AppStore &target = *store;
        (target.*&StoreSetters::setOrderDetails)(orders[++shown % 2]);
        (target.*&StoreSetters::setOrderState)(AppDataState<OrderDetails>::success(orders[shown % 2], clock->now()));
    }
    std::size_t blocks() const { return std::size_t(view->findChildren<ui::OrderItemBlock *>().size()); }

    QTemporaryDir folder;
    std::shared_ptr<BenchClock> clock = std::make_shared<BenchClock>();
    AppSettingsStore settingsStore { DefaultsDomain(folder.filePath("defaults.ini")) };
    std::shared_ptr<AppStore> store;
    const std::shared_ptr<const ui::ExternalLinkService> links = std::make_shared<const ui::ExternalLinkService>(
        ui::LinkConfig::fromBuild(), std::make_shared<DesktopFileOpener>());
    std::unique_ptr<ui::OrdersView> view;
    const OrderDetails orders[2] = { largestOrder(QStringLiteral("A")), largestOrder(QStringLiteral("B")) };
    std::size_t shown = 0;
};

// Made after the application object and gone before it.
Scene *current = nullptr;

Scene &scene()
{
    return *current;
}

// Drops the blocks of the last order before the next measurement.
void settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The owner opens Orders with the largest order saved: from the screen's construction to its
// first frame.
void BM_OrdersScreenOpened(benchmark::State &state)
{
    Scene &s = scene();
    s.showNextOrder();
    std::size_t built = 0;
    for (auto _ : state) {
        auto screen = s.openScreen();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(screen->grab());
        state.PauseTiming();
        built = std::size_t(screen->findChildren<ui::OrderItemBlock *>().size());
        screen.reset();
        settle();
        state.ResumeTiming();
    }
    state.counters["blocks_in_first_frame"] = double(built);
}

// From the order's arrival to the screen's first frame with it.
void BM_OrdersFirstFrame(benchmark::State &state)
{
    Scene &s = scene();
    std::size_t built = 0;
    for (auto _ : state) {
        s.showNextOrder();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(s.view->grab());
        state.PauseTiming();
        built = s.blocks();
        // The rest are built before the next order comes.
        while (s.blocks() < OrderDetails::maximumItems)
            QCoreApplication::processEvents();
        settle();
        state.ResumeTiming();
    }
    state.counters["blocks_in_first_frame"] = double(built);
}

// From the order's arrival to every line's block built and the screen drawn.
void BM_OrdersAllBlocks(benchmark::State &state)
{
    Scene &s = scene();
    qint64 longestTurn = 0;
    for (auto _ : state) {
        s.showNextOrder();
        while (s.blocks() < OrderDetails::maximumItems) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longestTurn = std::max(longestTurn, turn.nsecsElapsed());
        }
        benchmark::DoNotOptimize(s.view->grab());
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(OrderDetails::maximumItems);
    // What the owner's input may wait for while the blocks are built.
    state.counters["longest_turn_ms"] = double(longestTurn) / 1e6;
}

BENCHMARK(BM_OrdersScreenOpened)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OrdersFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OrdersAllBlocks)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    // Off screen unless a display is chosen: the figures are the screen's work, not a server's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarksWithScene<QApplication>(argc, argv, current);
}
