// What the benchmarks share: a clock moved by hand, quiet battery collaborators, and a way to run
// a task to its end on the event loop.
#pragma once

#include "battery/BatteryStore.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QEventLoop>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace velmorant::bench {

// Wall time moves only when told; waits end only by cancellation (the cycles are driven by hand).
class BenchClock : public Clock
{
public:
    Date now() const override { return m_now; }
    double uptime() const override { return m_now.secondsSinceReferenceDate; }
    QCoro::Task<void> sleep(double, CancellationToken token) override { return waitForCancel(token); }
    QCoro::Task<void> sleepUntil(double, CancellationToken token) override { return waitForCancel(token); }
    void advance(double seconds) { m_now = m_now.addingSeconds(seconds); }

private:
    static QCoro::Task<void> waitForCancel(CancellationToken token)
    {
        if (!token.isCancelled()) {
            auto cancelled = qCoro(token.notifier(), &CancellationState::cancelled);
            co_await cancelled;
        }
        throw CancelledError();
    }
    Date m_now = Date::fromUnixSeconds(1772352000); // 2026-03-01
};

class Health : public SystemBatteryHealthReading
{
public:
    QCoro::Task<NativeBatteryHealthReading> reading(bool, CancellationToken) override
    {
        co_return NativeBatteryHealthReading { Date {}, QStringLiteral("Normal"), NativeBatteryCondition::normal, 88,
            312 };
    }
};

class Notifications : public BatteryNotificationServicing
{
public:
    QCoro::Task<NotificationPreferenceState> authorizationStatus() override
    {
        co_return NotificationPreferenceState::authorized;
    }
    QCoro::Task<bool> requestAuthorization() override { co_return true; }
    QCoro::Task<void> send(QString, QString, QString) override { co_return; }
    void openNotificationSettings() override { }
};

class Device : public DeviceInfoProviding
{
public:
    DeviceProfile collectProfile() const override { return profile; }
    DeviceProfile profile;
};

class Thermal : public ThermalStateSource
{
public:
    ThermalState thermalState() const override { return state; }
    ThermalState state = ThermalState::nominal;
};

class Frontmost : public FrontmostApplicationSource
{
public:
    std::optional<QString> frontmostApplicationName() const override { return name; }
    QString name;
};

class Chooser : public SaveFileChooser
{
public:
    QCoro::Task<SaveFileChoice> chooseSaveLocation(SaveFileRequest) override { co_return SaveFileChoice::cancelled(); }
};

// Beside the application's real data, so the writes meet the same file system.
inline QString dataLocation()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(location);
    return location;
}

struct Completion
{
    bool done = false;
    QEventLoop loop;
};

inline QCoro::Task<void> finish(QCoro::Task<void> task, Completion *completion)
{
    co_await std::move(task);
    completion->done = true;
    completion->loop.quit();
}

// Runs the event loop (sleeping in poll, not spinning) until the task has finished.
inline void runUntilDone(QCoro::Task<void> task)
{
    Completion completion;
    auto watcher = finish(std::move(task), &completion);
    if (!completion.done)
        completion.loop.exec();
}

// A benchmark program's entry: the application object (QApplication for widgets), then `prepare`
// (the scene, built before anything is measured), then the registered benchmarks.
template <typename Application = QCoreApplication>
int runBenchmarks(int argc, char **argv, const std::function<void()> &prepare)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The same for a scene of widgets, which must be made after the application object and gone before
// it: `current` points at the scene while the benchmarks run.
template <typename Application, typename Scene> int runBenchmarksWithScene(int argc, char **argv, Scene *&current)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    const auto scene = std::make_unique<Scene>();
    current = scene.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    current = nullptr;
    return 0;
}

} // namespace velmorant::bench
