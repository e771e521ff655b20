/*
 * Builds a battery health report from the kernel power-supply folder in the JSON layout
 * SystemBatteryHealthReportParser reads. loadReport hands the blocking readReport to the timed
 * worker read, which answers with the report, the time-out error or a cancellation. readReport
 * merges all batteries through SystemBattery and writes at most one health section, leaving out
 * any value the batteries lack.
 */
#include "battery/SystemBatteryHealthCommand.h"

#include "battery/SystemBatteryHealthReportParser.h"
#include "platform/SystemBattery.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmorant {

// Every kind gives the time-out message, as timedOut is the only kind.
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
    // Copied so the worker job captures the path by value rather than through this.
    const QString folder = m_powerSupplyFolder;
    return m_read.run([folder] { return readReport(folder); },
        std::make_exception_ptr(CommandError(CommandError::Kind::timedOut)), std::move(token));
}

QByteArray SystemBatteryHealthCommand::readReport(const QString &powerSupplyFolder)
{
    QJsonArray items;
    // A folder that cannot be listed counts as no supplies, so the report then holds an empty
    // list, which the parser rejects as having no health section.
    const SystemBattery battery
        = SystemBattery::fromSupplies(readPowerSupplies(powerSupplyFolder).value_or(std::vector<PowerSupply> {}));
    if (battery.count > 0) {
        QJsonObject health;
        // Several batteries' words are reduced to the gravest one, the first such on a tie.
        if (const auto word = SystemBatteryHealthReportParser::mostSevere(battery.healthWords))
            health.insert(u"sppower_battery_health", *word);
        if (battery.healthPercent)
            health.insert(u"sppower_battery_health_maximum_capacity", *battery.healthPercent);
        if (battery.cycleCount)
            health.insert(u"sppower_battery_cycle_count", static_cast<double>(*battery.cycleCount));
        items.append(QJsonObject { { "sppower_battery_health_info", health } });
    }
    return QJsonDocument(QJsonObject { { "SPPowerDataType", items } }).toJson(QJsonDocument::Compact);
}

} // namespace velmorant
