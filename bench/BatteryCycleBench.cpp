// One refresh cycle of the battery store (reading, steps, save) in the heaviest state it reaches:
// a monitor near its 72-hour end holding six hours of samples, its events and foreground tally,
// and a long history of finished checks. Beside it, an idle cycle over the same history (no
// check, no monitor, nothing changed) and one atomic write of the heavy state's bytes.
#include "BenchSupport.h"

#include "battery/BatterySessionRepository.h"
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

#include <stdexcept>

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

void BM_RefreshCycle(benchmark::State &state)
{
    Scene &s = scene();
    for (auto _ : state) {
        s.clock->advance(30); // a new sample every other cycle, the oldest pruned with it
        runUntilDone(s.store->refreshNow());
    }
    const auto &monitor = s.store->activeMonitor();
    if (!monitor || monitor->phase != BatteryMonitorPhase::recording)
        state.SkipWithError("the monitor is no longer recording");
    const qint64 bytes = QFileInfo(s.repository->real.stateURL().toLocalFile()).size();
    state.counters["bytes_per_cycle"] = double(bytes);
    state.counters["samples"] = monitor ? double(monitor->samples.size()) : 0;
    state.counters["events"] = monitor ? double(monitor->events.size()) : 0;
    state.counters["checks"] = double(s.store->checkHistory().size());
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

    // The state file's identity: an atomic write replaces the file, so its inode changes.
    ino_t stateFile() const
    {
        struct stat info
        {
        };
        ::stat(QFile::encodeName(repository->real.stateURL().toLocalFile()).constData(), &info);
        return info.st_ino;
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
    for (auto _ : state) {
        const ino_t before = s.stateFile();
        s.clock->advance(30);
        runUntilDone(s.store->refreshNow());
        if (s.stateFile() != before)
            written += double(QFileInfo(s.repository->real.stateURL().toLocalFile()).size());
    }
    if (s.store->activeCheck() || s.store->activeMonitor())
        state.SkipWithError("the store is not idle");
    state.counters["bytes_per_cycle"] = written / double(state.iterations());
    state.counters["checks"] = double(s.store->checkHistory().size());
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

BENCHMARK(BM_RefreshCycle)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_IdleCycle)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_AtomicWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { scene(); });
}
