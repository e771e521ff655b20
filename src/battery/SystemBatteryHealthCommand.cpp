#include "battery/SystemBatteryHealthCommand.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <coroutine>
#include <vector>

namespace velmorant {

namespace {

// The first of a read, the time-out and a cancellation to finish decides a load.
struct Race
{
    bool settled = false;
    QByteArray report;
    std::exception_ptr error;
    std::coroutine_handle<> waiter;

    void settle(QByteArray bytes, std::exception_ptr failure)
    {
        if (settled)
            return;
        settled = true;
        report = std::move(bytes);
        error = std::move(failure);
        // Resumed from the event loop, never inside whoever settled it.
        if (const auto handle = std::exchange(waiter, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
};

struct RaceAwaiter
{
    Race &race;
    bool await_ready() const noexcept { return race.settled; }
    void await_suspend(std::coroutine_handle<> handle) noexcept { race.waiter = handle; }
    void await_resume() const noexcept { }
};

std::optional<double> maximumCapacityPercent(const PowerSupply &battery)
{
    for (const char *kind : { "charge", "energy" }) {
        const auto full = battery.number(QLatin1String(kind) + QStringLiteral("_full"));
        const auto design = battery.number(QLatin1String(kind) + QStringLiteral("_full_design"));
        if (full && design && *design > 0)
            return static_cast<double>(*full) / static_cast<double>(*design) * 100.0;
    }
    return std::nullopt;
}

} // namespace

struct SystemBatteryHealthCommand::Read
{
    bool finished = false;
    QByteArray report;
    std::exception_ptr error;
    std::vector<std::weak_ptr<Race>> waiting;

    void join(const std::shared_ptr<Race> &race)
    {
        if (finished)
            race->settle(report, error);
        else
            waiting.push_back(race);
    }
};

namespace {

QCoro::Task<void> performRead(
    std::shared_ptr<SerialWorker> worker, QString folder, std::shared_ptr<SystemBatteryHealthCommand::Read> read)
{
    try {
        // Built before the co_await: g++ 12 mishandles temporaries inside one.
        QCoro::Task<QByteArray> job = worker->run([folder] { return SystemBatteryHealthCommand::readReport(folder); });
        read->report = co_await std::move(job);
    } catch (...) {
        read->error = std::current_exception();
    }
    read->finished = true;
    for (const auto &waiting : read->waiting) {
        if (const auto race = waiting.lock())
            race->settle(read->report, read->error);
    }
    read->waiting.clear();
}

QCoro::Task<void> expireAfter(
    std::shared_ptr<Clock> clock, double seconds, CancellationToken stop, std::weak_ptr<Race> race)
{
    try {
        QCoro::Task<void> sleep = clock->sleep(seconds, stop);
        co_await std::move(sleep);
    } catch (const CancelledError &) {
        co_return;
    }
    if (const auto lost = race.lock())
        lost->settle({},
            std::make_exception_ptr(
                SystemBatteryHealthCommand::CommandError(SystemBatteryHealthCommand::CommandError::Kind::timedOut)));
}

QCoro::Task<QByteArray> awaitRace(std::shared_ptr<Race> race, CancellationToken token, CancellationToken stopTimer)
{
    const std::weak_ptr<Race> weak = race;
    const QMetaObject::Connection cancellation
        = QObject::connect(token.notifier(), &CancellationState::cancelled, [weak] {
              if (const auto cancelled = weak.lock())
                  cancelled->settle({}, std::make_exception_ptr(CancelledError()));
          });
    RaceAwaiter awaiter { *race }; // named: g++ 12 destroys braced co_await temporaries twice
    co_await awaiter;
    QObject::disconnect(cancellation);
    stopTimer.cancel();
    if (race->error)
        std::rethrow_exception(race->error);
    co_return race->report;
}

QCoro::Task<QByteArray> cancelledLoad()
{
    throw CancelledError();
    co_return {};
}

} // namespace

SystemBatteryHealthCommand::CommandError::CommandError(Kind kind)
    : Error(QStringLiteral("Reading battery health from the power-supply folder timed out."))
    , m_kind(kind)
{
}

SystemBatteryHealthCommand::SystemBatteryHealthCommand(
    std::shared_ptr<Clock> clock, QString powerSupplyFolder, double timeout, std::shared_ptr<SerialWorker> worker)
    : m_clock(std::move(clock))
    , m_powerSupplyFolder(std::move(powerSupplyFolder))
    , m_timeout(timeout)
    , m_worker(worker ? std::move(worker) : std::make_shared<SerialWorker>())
{
}

QCoro::Task<QByteArray> SystemBatteryHealthCommand::loadReport(CancellationToken token)
{
    if (token.isCancelled())
        return cancelledLoad();
    auto race = std::make_shared<Race>();
    if (!m_read || m_read->finished) {
        m_read = std::make_shared<Read>();
        performRead(m_worker, m_powerSupplyFolder, m_read);
    }
    m_read->join(race);
    CancellationToken stopTimer;
    expireAfter(m_clock, m_timeout, stopTimer, race);
    return awaitRace(std::move(race), std::move(token), std::move(stopTimer));
}

QByteArray SystemBatteryHealthCommand::readReport(const QString &powerSupplyFolder)
{
    QJsonArray items;
    const auto supplies = readPowerSupplies(powerSupplyFolder);
    for (const PowerSupply &supply : supplies.value_or(std::vector<PowerSupply> {})) {
        if (!supply.isSystemBattery())
            continue;
        QJsonObject health;
        if (const auto word = supply.text(QStringLiteral("health")); word && !word->isEmpty())
            health.insert(u"sppower_battery_health", *word);
        if (const auto percent = maximumCapacityPercent(supply))
            health.insert(u"sppower_battery_health_maximum_capacity", *percent);
        if (const auto cycles = supply.number(QStringLiteral("cycle_count")))
            health.insert(u"sppower_battery_cycle_count", static_cast<double>(*cycles));
        items.append(QJsonObject { { "sppower_battery_health_info", health } });
        break;
    }
    return QJsonDocument(QJsonObject { { "SPPowerDataType", items } }).toJson(QJsonDocument::Compact);
}

} // namespace velmorant
