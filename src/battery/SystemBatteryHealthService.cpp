/*
 * Serves the system's battery health reading with a cache, loading and parsing the report only
 * when the cache is stale or a refresh is forced. Any failure inside the load and parse,
 * cancellation included, is described, logged once per distinct description, and answered with the
 * cached reading or a not-available one. Only successful parses update the cache.
 */
#include "battery/SystemBatteryHealthService.h"

#include "battery/SystemBatteryHealthCommand.h"
#include "battery/SystemBatteryHealthReportParser.h"
#include "core/DecodingError.h"
#include "platform/Log.h"

#include <QPointer>

namespace velmorant {

namespace {

const Log systemBatteryHealthServiceLog("BatteryHealth");

// Rethrows to pick the text each error family offers; anything else reads "Unknown error".
QString describe(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Error &error) {
        return error.localizedDescription();
    } catch (const DecodingError &error) {
        return error.description();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("Unknown error");
}

} // namespace

SystemBatteryHealthService::SystemBatteryHealthService(
    std::shared_ptr<Clock> clock, std::shared_ptr<SystemBatteryHealthReportLoading> reportLoader, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_reportLoader(reportLoader ? std::move(reportLoader) : std::make_shared<SystemBatteryHealthCommand>(m_clock))
{
}

QCoro::Task<NativeBatteryHealthReading> SystemBatteryHealthService::reading(bool forceRefresh, CancellationToken token)
{
    // E.g. a reading captured 299 seconds ago is returned as is; at 300 seconds it reloads.
    if (!forceRefresh && m_cachedReading && m_clock->now().secondsSince(m_cachedReading->capturedAt) < cacheLifetime)
        co_return *m_cachedReading;

    // Held here: the service may go while the report loads.
    QPointer<SystemBatteryHealthService> self(this);
    // Copied to locals so the loader and clock stay alive across the co_await even if the service
    // is destroyed.
    const auto clock = m_clock;
    const auto loader = m_reportLoader;
    std::exception_ptr failure;
    try {
        QCoro::Task<QByteArray> load = loader->loadReport(token);
        const QByteArray report = co_await std::move(load);
        const NativeBatteryHealthReading parsed = SystemBatteryHealthReportParser::parse(report, clock->now());
        // The parsed reading is still returned when the service is gone, just not cached.
        if (self)
            self->m_cachedReading = parsed;
        co_return parsed;
    } catch (...) {
        failure = std::current_exception();
    }
    // A computer without a battery fails alike every cycle: each failure is logged once a run.
    const QString description = describe(failure);
    // With the service gone there is no set to consult, so the failure is logged every time.
    if (!self || !self->m_loggedFailures.contains(description)) {
        if (self)
            self->m_loggedFailures.insert(description);
        systemBatteryHealthServiceLog.error(QStringLiteral("Could not read the battery's health: ") + description);
    }
    // The last good reading is returned however old it is.
    if (self && self->m_cachedReading)
        co_return *self->m_cachedReading;
    co_return NativeBatteryHealthReading::notAvailable(clock->now());
}

} // namespace velmorant
