#pragma once

#include "battery/BatteryPowerReading.h"
#include "battery/PowerSupply.h"
#include "core/Clock.h"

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

// Reads the battery from the kernel's power_supply folder. Stateless: every call reads afresh.
class BatteryPowerService : public BatteryPowerReading
{
public:
    explicit BatteryPowerService(
        std::shared_ptr<Clock> clock, QString powerSupplyFolder = QString::fromLatin1(powerSupplyClassFolder));

    // Never throws; runs on the calling thread.
    std::optional<BatterySnapshot> currentSnapshot() override;

    // The reading itself, over collected information.
    static std::optional<BatterySnapshot> snapshot(
        const std::optional<PowerSourceInformation> &information, Date capturedAt);

    // The power_supply entries as keyed descriptions: the computer's battery becomes the
    // "InternalBattery" source (charge or energy turned into mAh), other entries keep their kernel type.
    static PowerSourceInformation informationFromPowerSupplies(const std::vector<PowerSupply> &supplies);

private:
    std::shared_ptr<Clock> m_clock;
    QString m_powerSupplyFolder;
};

} // namespace velmorant
