// The trade-in quote road as the owner meets it after a launch, with the catalogue's answers for this
// MacBook Pro fresh in the cache file: the specification capture (device re-read, match, price,
// draft) and the completion (quote, intake, event queued and delivered), until the queue is empty
// and every settings save is on disk. Beside it, the file work the road cannot avoid: one read and
// decode of the cache file, and one save of the settings record the road leaves, which the road
// makes once per settings change (W times). Goal: road <= 1.5 x (read and decode + W x save).
#include "QuoteRoadScene.h"

#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

using namespace velmorant;
using namespace velmorant::bench;

namespace {

using Scene = QuoteRoadScene;

Scene &scene()
{
    static Scene instance;
    return instance;
}

void BM_QuoteRoadFromCache(benchmark::State &state)
{
    Scene &s = scene();
    int saves = 0;
    QObject context;
    QObject::connect(s.store.get(), &AppStore::settingsChanged, &context, [&saves] { ++saves; });
    int roads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.prepareRoad();
        saves = 0;
        state.ResumeTiming();
        s.road();
        ++roads;
    }
    if (s.catalogue->requestsWhileMeasuring > 0)
        state.SkipWithError("the road asked the catalogue");
    else if (!s.isPriced() || !s.store->settings().hasCompletedOnboarding)
        state.SkipWithError("the road did not end with the quote");
    state.counters["W"] = double(saves); // settings saves of the last road
    state.counters["bytes_per_save"] = double(QFileInfo(s.settingsStore.defaults().filePath()).size());
    state.counters["cache_bytes"] = double(QFileInfo(s.cacheFile).size());
}

void BM_ReadAndDecodeCache(benchmark::State &state)
{
    const QString file = scene().cacheFile;
    for (auto _ : state) {
        auto snapshot = decodeJson<ORVDataCache::Snapshot>(AppPaths::readFile(file, 32 * 1024 * 1024));
        benchmark::DoNotOptimize(snapshot);
    }
}

// One save as the store makes it: encode the record, then write the settings file.
void BM_SaveSettings(benchmark::State &state)
{
    Scene &s = scene();
    const AppSettings record = s.store->settings();
    const AppSettingsStore beside { DefaultsDomain(s.folder.filePath("save-bench.ini")) };
    for (auto _ : state)
        persistSettings(beside, record);
    state.counters["bytes_per_save"] = double(QFileInfo(beside.defaults().filePath()).size());
}

BENCHMARK(BM_QuoteRoadFromCache)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_ReadAndDecodeCache)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { scene(); });
}
