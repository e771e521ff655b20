// One refresh cycle of the battery store (reading, steps, save) in the heaviest state it reaches:
// a monitor near its 72-hour end holding six hours of samples, its events and foreground tally,
// and a long history of finished checks. The cycle appends what changed to the history's journal;
// after each, one durable append of the same bytes is timed beside it. Then an idle cycle over
// the same history (no check, no monitor, nothing changed), a rewrite of the heavy history (a
// compaction: a phase change, a finished check, the journal past its limit, quit), loading it
// with and without a full journal, and one atomic write of its bytes.
#include "BenchSupport.h"

#include "battery/BatterySessionRepository.h"
#include "battery/BatteryStateJournal.h"
#include "battery/BatteryStore.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include <sys/stat.h>

using namespace velmorant;
using namespace velmorant::bench;

namespace {

class Power : public BatteryPowerReading
{
public:
    QCoro::Task<std::optional<BatterySnapshot>> currentSnapshot() override { co_return reading(); }
    std::optional<BatterySnapshot> reading() const
    {
        BatterySnapshot snapshot;
        snapshot.capturedAt = clock->now();
        snapshot.chargePercent = charge;
        snapshot.nominalCapacity = 4100;
        snapshot.designCapacity = 4563;
        snapshot.healthPercent = 89;
        snapshot.cycleCount = 312;
        snapshot.temperatureCelsius = 31.5;
        snapshot.isPowerConnected = onPower;
        snapshot.isFullyCharged = onPower && charge == 100;
        snapshot.timeToEmptyMinutes = onPower ? std::nullopt : std::optional(charge * 6);
        return snapshot;
    }
    std::shared_ptr<BenchClock> clock;
    int charge = 100;
    bool onPower = true;
};

// The real repository; saves are skipped while the scene is being built.
class Repository : public BatterySessionPersisting
{
public:
    explicit Repository(const QString &directory, std::shared_ptr<Clock> clock)
        : real(directory, std::move(clock))
    {
    }
    QCoro::Task<BatteryStoredState> load() override { return real.load(); }
    QCoro::Task<void> save(BatteryStoredState state) override
    {
        if (!persisting)
            return skip();
        return real.save(std::move(state));
    }
    QCoro::Task<QUrl> exportReport(BatteryMonitorSession session, DeviceProfile profile) override
    {
        return real.exportReport(std::move(session), std::move(profile));
    }
    static QCoro::Task<void> skip() { co_return; }

    BatterySessionRepository real { BatterySessionRepository::defaultDirectory(), std::make_shared<SystemClock>() };
    bool persisting = false;
};

QByteArray checkHistoryFile(int checks)
{
    BatteryStoredState state = BatteryStoredState::empty();
    for (int i = 0; i < checks; ++i) {
        BatteryCheckRecord check;
        check.id = Uuid::random();
        check.createdAt = Date::fromUnixSeconds(1600000000 + i * 86400 * 7);
        check.startedAt = check.createdAt.addingSeconds(3600);
        check.completedAt = check.createdAt.addingSeconds(86400);
        check.phaseStartedAt = check.createdAt.addingSeconds(82800);
        check.phase = BatteryCheckPhase::complete;
        check.startingHealth = BatteryHealthReading { *check.startedAt, 92, 4200, 4563, QStringLiteral("Normal") };
        check.endingHealth = BatteryHealthReading { *check.completedAt, 91, 4160, 4563, QStringLiteral("Normal") };
        check.interruptionNotes = { QStringLiteral("Power was connected before the battery reached 10%."),
            QStringLiteral("The continuous one-hour hold restarted because full charge or external power was lost.") };
        check.deliveredMilestones = { QStringLiteral("ten"), QStringLiteral("twenty"), QStringLiteral("hold"),
            QStringLiteral("early-power") };
        state.checkHistory.push_back(check);
    }
    return BatterySessionRepository::encodeState(state);
}

// The store in its heaviest state, built once for the whole run.
struct Scene
{
    Scene()
        : folder(dataLocation() + "/velmorant-bench-XXXXXX")
    {
        if (!folder.isValid())
            throw std::runtime_error("no folder for the benchmark");
        AppPaths::writeFileAtomically(folder.filePath("battery-state-v1.json"), checkHistoryFile(checkCount));
        power->clock = clock;
        repository = std::make_shared<Repository>(folder.path(), clock);
        store = BatteryStore::create(false, 35,
            { power, std::make_shared<Health>(), std::make_shared<Notifications>(), repository,
                std::make_shared<Device>(), thermal, frontmost, std::make_shared<SleepWakeSource>(), clock,
                std::make_shared<Chooser>(), std::make_shared<DesktopFileOpener>(),
                std::make_shared<LiveDesktopEntryLauncher>() });
        QDeadlineTimer deadline(60000);
        while (store->checkHistory().size() != size_t(checkCount) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

        runUntilDone(store->startBatteryMonitor());
        // 62 hours of use, one cycle a minute, with sleeps, thermal changes, power reconnections and
        // twenty applications in front: six hours of one-minute samples remain. The measured
        // cycles then run on towards the 72-hour end (200 cycles are 100 minutes a repetition).
        power->onPower = false;
        power->charge = 95;
        const double limit = 62 * 3600;
        for (double elapsed = 60; elapsed < limit; elapsed += 60) {
            clock->advance(60);
            power->charge = 95 - int(elapsed / limit * 80);
            power->onPower = int(elapsed) % (12 * 3600) < 600; // ten minutes on power twice a day
            frontmost->name = QStringLiteral("Application %1").arg(int(elapsed / 60) % 20);
            thermal->state = int(elapsed) % 7200 < 1800 ? ThermalState::fair : ThermalState::nominal;
            if (int(elapsed) % (4 * 3600) == 0) {
                store->handleSleep();
                store->handleWake();
            }
            runUntilDone(store->refreshNow());
        }
        power->onPower = false;
        repository->persisting = true;
        // The first save rewrites the history; the cycles after it append.
        clock->advance(30);
        runUntilDone(store->refreshNow());
    }

    static constexpr int checkCount = 200;
    QTemporaryDir folder;
    std::shared_ptr<BenchClock> clock = std::make_shared<BenchClock>();
    std::shared_ptr<Power> power = std::make_shared<Power>();
    std::shared_ptr<Thermal> thermal = std::make_shared<Thermal>();
    std::shared_ptr<Frontmost> frontmost = std::make_shared<Frontmost>();
    std::shared_ptr<Repository> repository;
    std::shared_ptr<BatteryStore> store;
};

Scene &scene()
{
    static Scene instance;
    return instance;
}

// What the history's files hold on disk: a rewrite replaces the file, so its inode changes.
struct Written
{
    ino_t history = 0;
    qint64 historySize = 0;
    qint64 journalSize = 0;

    static Written now(const BatterySessionRepository &repository)
    {
        Written written;
        struct stat info
        {
        };
        if (::stat(QFile::encodeName(repository.stateURL().toLocalFile()).constData(), &info) == 0) {
            written.history = info.st_ino;
            written.historySize = info.st_size;
        }
        if (::stat(QFile::encodeName(repository.journalURL().toLocalFile()).constData(), &info) == 0)
            written.journalSize = info.st_size;
        return written;
    }
    // Bytes written to reach `after` from this, and whether the history was rewritten.
    std::pair<qint64, bool> to(const Written &after) const
    {
        const bool rewritten = after.history != history;
        const qint64 appended = rewritten ? after.journalSize : after.journalSize - journalSize;
        return { (rewritten ? after.historySize : 0) + appended, rewritten };
    }
};

// The bytes a cycle appended, read back from the journal's end.
QByteArray journalTail(const BatterySessionRepository &repository, qint64 from)
{
    QFile journal(repository.journalURL().toLocalFile());
    if (!journal.open(QIODevice::ReadOnly) || !journal.seek(from))
        return QByteArray();
    return journal.readAll();
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each cycle is followed by one durable append (open, write, fdatasync, close) of the bytes it
// appended, to a file of its own beside the journal: the two meet the disk in the same state.
// The time reported is the cycle's; the append's and the ratio are counters.
void BM_RefreshCycle(benchmark::State &state)
{
    Scene &s = scene();
    const QString besidePath = s.folder.filePath("append-only.journal");
    AppPaths::writeFileAtomically(besidePath, QByteArray());
    qint64 besideLength = 0;
    double bytes = 0;
    double rewrites = 0;
    double cycleSeconds = 0;
    double appendSeconds = 0;
    Written before = Written::now(s.repository->real);
    for (auto _ : state) {
        s.clock->advance(30); // a new sample every other cycle, the oldest pruned with it
        const auto cycleStart = std::chrono::steady_clock::now();
        runUntilDone(s.store->refreshNow());
        const double cycle = secondsSince(cycleStart);
        const Written after = Written::now(s.repository->real);
        const auto [written, rewritten] = before.to(after);
        bytes += double(written);
        rewrites += rewritten ? 1 : 0;
        const QByteArray appended = rewritten ? QByteArray() : journalTail(s.repository->real, before.journalSize);
        const auto appendStart = std::chrono::steady_clock::now();
        AppPaths::appendToFile(besidePath, besideLength, appended, true);
        appendSeconds += secondsSince(appendStart);
        besideLength += appended.size();
        cycleSeconds += cycle;
        state.SetIterationTime(cycle);
        before = after;
    }
    const auto &monitor = s.store->activeMonitor();
    if (!monitor || monitor->phase != BatteryMonitorPhase::recording)
        state.SkipWithError("the monitor is no longer recording");
    state.counters["bytes_per_cycle"] = bytes / double(state.iterations());
    state.counters["append_ms"] = appendSeconds * 1000 / double(state.iterations());
    state.counters["cycle_per_append"] = cycleSeconds / appendSeconds;
    state.counters["rewrites"] = rewrites;
    state.counters["history_bytes"] = double(before.historySize);
    state.counters["samples"] = monitor ? double(monitor->samples.size()) : 0;
    state.counters["events"] = monitor ? double(monitor->events.size()) : 0;
    state.counters["checks"] = double(s.store->checkHistory().size());
}

// A rewrite of the heavy history with a journal beside it (one cycle appended before each, not
// timed), as a phase change, a finished check, the journal's limit or quitting makes it.
void BM_Compaction(benchmark::State &state)
{
    Scene &s = scene();
    BatteryStoredState stored;
    stored.checkHistory = s.store->checkHistory();
    stored.activeMonitor = s.store->activeMonitor();
    QTemporaryDir folder(dataLocation() + "/velmorant-bench-compaction-XXXXXX");
    BatterySessionRepository repository(folder.path(), s.clock);
    runUntilDone(repository.save(stored));
    double bytes = 0;
    Date stamp = s.clock->now();
    for (auto _ : state) {
        state.PauseTiming();
        auto &samples = stored.activeMonitor->samples;
        samples.erase(samples.begin());
        samples.push_back(samples.back());
        samples.back().capturedAt = samples.back().capturedAt.addingSeconds(60);
        runUntilDone(repository.save(stored));
        if (!QFileInfo::exists(repository.journalURL().toLocalFile()))
            state.SkipWithError("the cycle did not append");
        const Written before = Written::now(repository);
        stamp = stamp.addingSeconds(60);
        stored.lastMonitorCompletedAt = stamp; // a report's completion: rewritten
        state.ResumeTiming();
        runUntilDone(repository.save(stored));
        state.PauseTiming();
        const auto [written, rewritten] = before.to(Written::now(repository));
        if (!rewritten)
            state.SkipWithError("the history was not rewritten");
        bytes += double(written);
        state.ResumeTiming();
    }
    state.counters["bytes_per_compaction"] = bytes / double(state.iterations());
}

// The common case: no check, no monitor, nothing changed since the last cycle.
struct IdleScene
{
    IdleScene()
        : folder(dataLocation() + "/velmorant-bench-idle-XXXXXX")
    {
        if (!folder.isValid())
            throw std::runtime_error("no folder for the benchmark");
        AppPaths::writeFileAtomically(folder.filePath("battery-state-v1.json"), checkHistoryFile(Scene::checkCount));
        power->clock = clock;
        repository = std::make_shared<Repository>(folder.path(), clock);
        repository->persisting = true;
        store = BatteryStore::create(false, 35,
            { power, std::make_shared<Health>(), std::make_shared<Notifications>(), repository,
                std::make_shared<Device>(), std::make_shared<Thermal>(), std::make_shared<Frontmost>(),
                std::make_shared<SleepWakeSource>(), clock, std::make_shared<Chooser>(),
                std::make_shared<DesktopFileOpener>(), std::make_shared<LiveDesktopEntryLauncher>() });
        QDeadlineTimer deadline(60000);
        while (store->checkHistory().size() != size_t(Scene::checkCount) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        runUntilDone(store->refreshNow());
    }

    QTemporaryDir folder;
    std::shared_ptr<BenchClock> clock = std::make_shared<BenchClock>();
    std::shared_ptr<Power> power = std::make_shared<Power>();
    std::shared_ptr<Repository> repository;
    std::shared_ptr<BatteryStore> store;
};

void BM_IdleCycle(benchmark::State &state)
{
    static IdleScene s;
    double written = 0;
    Written before = Written::now(s.repository->real);
    for (auto _ : state) {
        s.clock->advance(30);
        runUntilDone(s.store->refreshNow());
        const Written after = Written::now(s.repository->real);
        written += double(before.to(after).first);
        before = after;
    }
    if (s.store->activeCheck() || s.store->activeMonitor())
        state.SkipWithError("the store is not idle");
    state.counters["bytes_per_cycle"] = written / double(state.iterations());
    state.counters["checks"] = double(s.store->checkHistory().size());
}

QCoro::Task<void> loadInto(BatterySessionRepository &repository, BatteryStoredState *loaded)
{
    *loaded = co_await repository.load();
}

// Loading the heavy history at launch, alone (range 0) and with a journal just below the size at
// which the history is rewritten (range 1): one-minute samples, an event every tenth cycle and the
// foreground tally, as the monitor writes them.
void BM_Load(benchmark::State &state)
{
    Scene &s = scene();
    BatteryStoredState stored;
    stored.checkHistory = s.store->checkHistory();
    stored.activeMonitor = s.store->activeMonitor();
    QTemporaryDir folder(dataLocation() + "/velmorant-bench-load-XXXXXX");
    const QByteArray history = BatterySessionRepository::encodeState(stored);
    AppPaths::writeFileAtomically(folder.filePath("battery-state-v1.json"), history);
    QByteArray journal = BatteryStateJournal::header(BatteryStateJournal::digest(history), stored);
    int entries = 0;
    BatteryStoredState next = stored;
    while (state.range(0) == 1) {
        BatteryStoredState before = next;
        auto &monitor = *next.activeMonitor;
        monitor.samples.erase(monitor.samples.begin());
        monitor.samples.push_back(monitor.samples.back());
        monitor.samples.back().capturedAt = monitor.samples.back().capturedAt.addingSeconds(60);
        if (entries % 10 == 0)
            monitor.events.push_back(
                { monitor.samples.back().capturedAt, BatterySessionEventKind::thermalState, "fair" });
        if (!monitor.foregroundActivity.empty())
            monitor.foregroundActivity[size_t(entries) % monitor.foregroundActivity.size()].sampledActiveSeconds += 30;
        const QByteArray entry = *BatteryStateJournal::entry(before, next);
        if (journal.size() + entry.size() > BatterySessionRepository::journalLimitBytes) {
            next = before;
            break;
        }
        journal += entry;
        ++entries;
    }
    if (entries > 0)
        AppPaths::writeFileAtomically(folder.filePath("battery-state-v1.journal"), journal);
    BatterySessionRepository repository(folder.path(), s.clock);
    BatteryStoredState loaded;
    for (auto _ : state)
        runUntilDone(loadInto(repository, &loaded));
    if (loaded.activeMonitor
        != BatterySessionRepository::decodeState(BatterySessionRepository::encodeState(next)).activeMonitor)
        state.SkipWithError("the journal was not replayed");
    state.counters["journal_bytes"] = entries > 0 ? double(journal.size()) : 0;
    state.counters["entries"] = entries;
}

void BM_AtomicWriteOfTheSameBytes(benchmark::State &state)
{
    Scene &s = scene();
    const QString path = s.repository->real.stateURL().toLocalFile();
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const QString copy = s.folder.filePath("write-only.json");
    for (auto _ : state)
        AppPaths::writeFileAtomically(copy, bytes);
    state.counters["bytes_per_write"] = double(bytes.size());
}

BENCHMARK(BM_RefreshCycle)->Unit(benchmark::kMillisecond)->Iterations(200)->UseManualTime();
BENCHMARK(BM_IdleCycle)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_Compaction)->Unit(benchmark::kMillisecond)->Iterations(50);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(0)->Arg(1);
BENCHMARK(BM_AtomicWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { scene(); });
}
