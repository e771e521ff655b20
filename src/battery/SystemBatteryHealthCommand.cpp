#include "battery/SystemBatteryHealthCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmorant {

namespace {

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

SystemBatteryHealthCommand::CommandError::CommandError(Kind kind)
    : Error(QStringLiteral("Reading battery health from the power-supply folder timed out."))
    , m_kind(kind)
{
}

SystemBatteryHealthCommand::SystemBatteryHealthCommand(
    std::shared_ptr<Clock> clock, QString powerSupplyFolder, double timeout, std::shared_ptr<SerialWorker> worker)
    : m_powerSupplyFolder(std::move(powerSupplyFolder))
    , m_read(std::move(clock), worker ? std::move(worker) : std::make_shared<SerialWorker>(), timeout)
{
}

QCoro::Task<QByteArray> SystemBatteryHealthCommand::loadReport(CancellationToken token)
{
    const QString folder = m_powerSupplyFolder;
    return m_read.run([folder] { return readReport(folder); },
        std::make_exception_ptr(CommandError(CommandError::Kind::timedOut)), std::move(token));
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
