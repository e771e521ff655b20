#pragma once

#include "battery/SystemBatteryHealthReading.h"
#include "battery/SystemBatteryHealthReportLoading.h"
#include "core/Clock.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace velmorant {

// Battery health as the system reports it, with a good reading kept for 300 seconds. Used from
// the main thread; a failure is answered with the last good reading, however old, or a
// not-available one, and is never kept. Each different failure is logged once.
class SystemBatteryHealthService : public QObject, public SystemBatteryHealthReading
{
    Q_OBJECT
public:
    static constexpr double cacheLifetime = 300;

    // Without a loader it reads the power-supply folder with the default time-out.
    explicit SystemBatteryHealthService(std::shared_ptr<Clock> clock,
        std::shared_ptr<SystemBatteryHealthReportLoading> reportLoader = {}, QObject *parent = nullptr);

    QCoro::Task<NativeBatteryHealthReading> reading(bool forceRefresh, CancellationToken token = {}) override;

    const std::optional<NativeBatteryHealthReading> &cachedReading() const { return m_cachedReading; }

private:
    std::shared_ptr<Clock> m_clock;
    std::shared_ptr<SystemBatteryHealthReportLoading> m_reportLoader;
    std::optional<NativeBatteryHealthReading> m_cachedReading;
    QSet<QString> m_loggedFailures; // descriptions
};

} // namespace velmorant
