#pragma once

#include "battery/BatteryPowerReading.h"
#include "battery/TimedWorkerRead.h"
#include "core/Clock.h"
#include "platform/PowerSupply.h"

#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace velmorant {

// What one reading works from: the power-source list, each source a description keyed like
// "Type", "Current Capacity", "Power Source State", and the smart-battery entry keyed like
// "CycleCount", "Temperature".
struct PowerSourceInformation
{
    QVariant sources; // a QVariantList of QVariantMaps; anything else counts as no list
    std::optional<QVariantMap> smartBattery;
};

// Reads the battery from the kernel's power_supply folder. Every call reads afresh, on a worker
// thread under a time-out: a driver can stall a read (see TimedWorkerRead).
class BatteryPowerService : public BatteryPowerReading
{
public:
    static constexpr double defaultTimeout = 5;

    explicit BatteryPowerService(std::shared_ptr<Clock> clock,
        QString powerSupplyFolder = QString::fromLatin1(powerSupplyClassFolder), double timeout = defaultTimeout,
        std::shared_ptr<SerialWorker> worker = {});

    // Nothing when the reading times out; a stall is logged once, until a reading succeeds again.
    QCoro::Task<std::optional<BatterySnapshot>> currentSnapshot() override;

    // One reading of the folder, stamped `capturedAt`. Blocks on the files.
    static std::optional<BatterySnapshot> readSnapshot(const QString &powerSupplyFolder, Date capturedAt);

    // The reading itself, over collected information.
    static std::optional<BatterySnapshot> snapshot(
        const std::optional<PowerSourceInformation> &information, Date capturedAt);

    // The power_supply entries as keyed descriptions: the computer's batteries, read as one, become
    // the "InternalBattery" source (capacities in mAh), other entries keep their kernel type.
    static PowerSourceInformation informationFromPowerSupplies(const std::vector<PowerSupply> &supplies);

private:
    struct State;

    std::shared_ptr<Clock> m_clock;
    QString m_powerSupplyFolder;
    std::shared_ptr<State> m_state;
};

} // namespace velmorant
