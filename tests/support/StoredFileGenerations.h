/*
 * Builds, for each generation number, a battery state, a cache key and mappings, and a settings
 * record whose contents and sizes derive from that number, and gives the file paths under a root
 * where each is stored. For the battery state and the settings record, a reader recovers the
 * number from a loaded value: from the last sample's time for the battery state, from the e-mail
 * address for the settings. A value from which no number can be read gives no generation.
 */
#pragma once

// The values the crash writer stores, one per generation number, so that a reader can tell
// which whole value a file holds. Generations start at 1 and only grow.

#include "battery/BatteryStoredState.h"
#include "store/AppSettings.h"
#include "tradein/ORVDataCache.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace velmorant::test::generations {

inline constexpr QStringView settingsKey = u"Velmorant.AppSettings";

inline QString batteryFolder(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("Battery"));
}
inline QString batteryFile(const QString &root)
{
    return QDir(batteryFolder(root)).filePath(QStringLiteral("battery-state-v1.json"));
}
inline QString batteryJournal(const QString &root)
{
    return QDir(batteryFolder(root)).filePath(QStringLiteral("battery-state-v1.journal"));
}
inline QString cacheFile(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("DataConnect/orv-cache-v1.json"));
}
inline QString settingsFile(const QString &root)
{
    return QDir(root).filePath(QStringLiteral("defaults.ini"));
}

inline Uuid numberedUuid(std::int64_t number)
{
    // The number fills the last group as twelve zero-padded decimal digits: 77 gives
    // "00000000-0000-4000-8000-000000000077".
    return *Uuid::fromString(QStringLiteral("00000000-0000-4000-8000-%1").arg(number, 12, 10, QLatin1Char('0')));
}

// Sizes vary with the generation, so a torn write cannot pass for a whole value. A monitor
// records one sample a generation (the last twenty kept) and an event every third one, so most
// generations append to the history's journal; the finished checks change every eighth
// generation, which rewrites the history itself.
inline BatteryStoredState batteryState(std::int64_t generation)
{
    BatteryStoredState state;
    // era changes every eight generations, and there are era % 4 checks, so 0 to 3: generation 17
    // has era 2 and two checks dated 2.
    const std::int64_t era = generation / 8;
    for (std::int64_t i = 0; i < era % 4; ++i) {
        BatteryCheckRecord check;
        check.id = numberedUuid(i);
        check.createdAt = Date { double(era) };
        check.phase = BatteryCheckPhase::complete;
        check.phaseStartedAt = Date { double(era) };
        check.interruptionNotes = { QStringLiteral("era %1").arg(era) };
        state.checkHistory.push_back(check);
    }
    BatteryMonitorSession monitor;
    monitor.id = numberedUuid(77);
    monitor.phase = BatteryMonitorPhase::recording;
    // Keeps at most the last twenty generations, starting at 1: generation 5 has samples 1 to 5,
    // generation 30 has 11 to 30. Each sample's time is its generation and its level is the
    // generation modulo 100.
    for (std::int64_t i = std::max<std::int64_t>(1, generation - 19); i <= generation; ++i)
        monitor.samples.push_back({ Date { double(i) }, int(i % 100), std::nullopt, false, std::nullopt });
    // A window of up to thirty generations, keeping only multiples of 3: generation 30 has events
    // at 3, 6, …, 30, which is ten.
    for (std::int64_t i = std::max<std::int64_t>(1, generation - 29); i <= generation; ++i) {
        if (i % 3 == 0)
            monitor.events.push_back(
                { Date { double(i) }, BatterySessionEventKind::sleep, QStringLiteral("generation %1").arg(i) });
    }
    state.activeMonitor = monitor;
    return state;
}

inline std::optional<std::int64_t> generationOf(const BatteryStoredState &state)
{
    if (!state.activeMonitor || state.activeMonitor->samples.empty())
        return std::nullopt;
    // The last sample's time equals the generation that wrote it, so truncating it gives the
    // number back.
    return std::int64_t(state.activeMonitor->samples.back().capturedAt.secondsSinceReferenceDate);
}

inline QString cacheKey(std::int64_t generation)
{
    // Cycles through seven keys, K0 to K6, so later generations overwrite earlier keys.
    return QStringLiteral("K%1").arg(generation % 7);
}

inline std::vector<SKUIDMapping> cacheMappings(std::int64_t generation)
{
    std::vector<SKUIDMapping> mappings;
    // generation % 5 + 1 mappings: generation 7 gives three, O7-0 to O7-2, each with product P7.
    for (std::int64_t i = 0; i <= generation % 5; ++i) {
        SKUIDMapping mapping;
        mapping.orderNumber = QStringLiteral("O%1-%2").arg(generation).arg(i);
        mapping.identifiers.productID = QStringLiteral("P%1").arg(generation);
        mappings.push_back(mapping);
    }
    return mappings;
}

inline AppSettings settings(std::int64_t generation)
{
    AppSettings record = AppSettings::defaultValue();
    record.schemaVersion = 14;
    record.instantQuoteInstallationID = numberedUuid(99);
    record.lastKnownEmail = QStringLiteral("writer-%1@example.com").arg(generation);
    // generation % 6 coverage records, so 0 to 5.
    for (std::int64_t i = 0; i < generation % 6; ++i) {
        CoverageRecord coverage;
        coverage.serialNumber = QStringLiteral("S%1-%2").arg(generation).arg(i);
        coverage.servicePlanStatus = QStringLiteral("Device Registered");
        coverage.checkedAt = Date { double(generation) };
        record.coverageHistory.push_back(coverage);
    }
    return record;
}

inline std::optional<std::int64_t> generationOf(const AppSettings &record)
{
    QString email = record.lastKnownEmail;
    if (!email.startsWith(u"writer-") || !email.endsWith(u"@example.com"))
        return std::nullopt;
    bool ok = false;
    const std::int64_t generation = email.mid(7, email.size() - 7 - 12).toLongLong(&ok);
    return ok ? std::optional(generation) : std::nullopt;
}

} // namespace velmorant::test::generations
