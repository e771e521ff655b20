// Opening Admin in selling mode after a trade-in (the quote road's scene: the computer matched,
// priced and compared with the catalogue, the questionnaire's answers saved), off screen in a page as
// wide as the main window's. What the owner's click waits for (the section's screen made with the
// store's state), the time to its first frame, and the longest turn of the event loop until the
// match the panel starts on showing has finished and the panel shows its result again.
#include "QuoteRoadScene.h"

#include "ui/screens/AdminView.h"
#include "ui/shared/ExternalLinkService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace velmorant;
using namespace velmorant::bench;

namespace {

struct Scene
{
    Scene()
    {
        page.setAttribute(Qt::WA_DontShowOnScreen);
        page.resize(1100, 720);
        new QVBoxLayout(&page);
        page.show();
        QCoreApplication::processEvents();
    }

    bool matched() const
    {
        return std::holds_alternative<SKUResolutionState::Resolved>(road.store->skuResolutionState().value)
            && road.store->specificationAccuracyComparison().has_value();
    }
    // Lets the match a shown panel started end (a panel taken away cancels it), then drops the panel.
    void finish(QWidget *panel)
    {
        while (!matched())
            QCoreApplication::processEvents();
        delete panel;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QuoteRoadScene road;
    const std::shared_ptr<const ui::ExternalLinkService> links = std::make_shared<const ui::ExternalLinkService>(
        ui::LinkConfig::fromBuild(), std::make_shared<DesktopFileOpener>());
    QWidget page;
};

// Made after the application object and gone before it.
Scene *current = nullptr;

Scene &scene()
{
    return *current;
}

// The click: the section's screen made and filled, as the dashboard makes it.
void BM_AdminOpenedByAClick(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        auto *panel = new ui::AdminView(s.road.store, s.links);
        state.PauseTiming();
        s.finish(panel);
        state.ResumeTiming();
    }
}

// From the click to the panel's first frame in the page.
void BM_AdminFirstFrame(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        auto *panel = new ui::AdminView(s.road.store, s.links);
        s.page.layout()->addWidget(panel);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(s.page.grab());
        state.PauseTiming();
        s.finish(panel);
        state.ResumeTiming();
    }
}

// The longest turn of the event loop from the click until the panel's match has finished and the
// panel shows it: what any input meanwhile waits for.
void BM_AdminLongestTurn(benchmark::State &state)
{
    Scene &s = scene();
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer turn;
        turn.start();
        auto *panel = new ui::AdminView(s.road.store, s.links);
        s.page.layout()->addWidget(panel);
        longest = std::max(longest, turn.nsecsElapsed());
        bool started = false;
        // The match starts when the panel shows; it has ended once the comparison is back.
        while (!started || !s.matched()) {
            started = started || !s.matched();
            turn.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
        }
        turn.restart();
        QCoreApplication::processEvents();
        longest = std::max(longest, turn.nsecsElapsed());
        state.PauseTiming();
        s.finish(panel);
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = double(longest) / 1e6;
}

BENCHMARK(BM_AdminOpenedByAClick)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AdminFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_AdminLongestTurn)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    // Off screen unless a display is chosen: the figures are the panel's work, not a server's.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runBenchmarksWithScene<QApplication>(argc, argv, current);
}
