#pragma once

#include <QString>

namespace velmorant {

// How hard the system is working to stay cool, mildest first.
enum class ThermalState { nominal, fair, serious, critical };

// "nominal", "fair", "serious" or "critical".
QString thermalStateName(ThermalState state);

// Reads the system's thermal state; never fails.
class ThermalStateSource
{
public:
    virtual ~ThermalStateSource() = default;
    virtual ThermalState thermalState() const = 0;
};

// The hottest zone under /sys/class/thermal judged against its own passive, hot and critical trip
// points: at or above critical reads critical, hot reads serious, passive reads fair. A zone without
// those trip points, or no readable zone at all, reads nominal.
inline constexpr const char *thermalClassFolder = "/sys/class/thermal";

class SysfsThermalStateSource : public ThermalStateSource
{
public:
    explicit SysfsThermalStateSource(QString root = QString::fromLatin1(thermalClassFolder));
    ThermalState thermalState() const override;

private:
    QString m_root;
};

} // namespace velmorant
