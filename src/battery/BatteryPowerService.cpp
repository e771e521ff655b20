/*
 * Reads the internal battery from a power-supply folder on a serial worker, with a time limit, and
 * turns the result into a BatterySnapshot. readSnapshot loads the supplies, and
 * informationFromPowerSupplies turns them into a list of source maps plus a registry map of extra
 * values. snapshot() takes the first source map marked as the internal battery and derives charge,
 * health, temperature, power state and time estimates from it, using the registry when the map
 * lacks a value. The read state sits behind a shared_ptr, so a read in progress outlives the
 * service. A run of timeouts is logged only once, until a read finishes in time.
 */
#include "battery/BatteryPowerService.h"

#include "battery/SystemBatteryHealthReportParser.h"
#include "platform/Log.h"
#include "platform/SystemBattery.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmorant {

namespace {

const Log batteryPowerServiceLog("Battery");

// The worker's answer did not come in time.
struct TimedOut
{
};

// Booleans count as numbers here, so a true flag reads as 1 wherever a number is wanted.
bool isNumberOrBoolean(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Strings give nothing, even ones that hold digits, and so does a missing key.
std::optional<double> realValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!isNumberOrBoolean(value))
        return std::nullopt;
    return value.toDouble();
}

// A real is cut toward zero, as the system's integer value of a number is.
std::optional<qint64> wholeValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    if (!isNumberOrBoolean(value))
        return std::nullopt;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        // Example: -3.7 becomes -3. Values beyond ±9.2e18 are refused, so the cast below stays
        // within qint64.
        const double real = std::trunc(value.toDouble());
        if (!std::isfinite(real) || real < -9.2e18 || real > 9.2e18)
            return std::nullopt;
        return static_cast<qint64>(real);
    }
    // Integer and boolean types convert directly without truncation.
    return value.toLongLong();
}

std::optional<bool> booleanValue(const QVariantMap &map, const QString &key)
{
    const auto number = realValue(map, key);
    if (!number)
        return std::nullopt;
    // Any nonzero number counts as true, so 0.5 reads as true.
    return *number != 0;
}

std::optional<QString> textValue(const QVariantMap &map, const QString &key)
{
    const QVariant value = map.value(key);
    // Only genuine strings are accepted; numbers are not turned into text.
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<int> asInt(std::optional<qint64> value)
{
    // A missing value, or one outside int range, gives nothing.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*value);
}

int clampedPercent(double value)
{
    // Clamped first, then truncated by the cast, so 99.9 becomes 99.
    return static_cast<int>(std::clamp(value, 0.0, 100.0));
}

std::optional<double> temperatureInRange(std::optional<double> celsius)
{
    // Readings outside 0–100 °C, both ends included, are discarded.
    if (celsius && *celsius >= 0 && *celsius <= 100)
        return celsius;
    return std::nullopt;
}

std::optional<int> estimateMinutes(const QVariantMap &description, const QString &key)
{
    const auto minutes = asInt(wholeValue(description, key));
    // A negative count also covers a value that would not fit in an int, which asInt already
    // turned into nothing.
    if (minutes && *minutes < 0)
        return std::nullopt; // still estimating
    return minutes;
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

struct BatteryPowerService::State
{
    // Runs each read on the worker and gives up after the timeout.
    TimedWorkerRead<std::optional<BatterySnapshot>> read;
    // Set after the first timeout is logged, and cleared when a read finishes in time.
    bool stallLogged = false;
};

BatteryPowerService::BatteryPowerService(
    std::shared_ptr<Clock> clock, QString powerSupplyFolder, double timeout, std::shared_ptr<SerialWorker> worker)
    : m_clock(std::move(clock))
    , m_powerSupplyFolder(std::move(powerSupplyFolder))
    , m_state(std::make_shared<State>(
          State { { m_clock, worker ? std::move(worker) : std::make_shared<SerialWorker>(), timeout } }))
{
}

QCoro::Task<std::optional<BatterySnapshot>> BatteryPowerService::currentSnapshot()
{
    // Held here: the service may go while the worker reads.
    const auto state = m_state;
    const QString folder = m_powerSupplyFolder;
    // The snapshot is stamped with the time the read was requested, not the time it finished.
    const Date capturedAt = m_clock->now();
    std::optional<BatterySnapshot> snapshot;
    bool timedOut = false;
    try {
        QCoro::Task<std::optional<BatterySnapshot>> read = state->read.run(
            [folder, capturedAt] { return readSnapshot(folder, capturedAt); }, std::make_exception_ptr(TimedOut()));
        snapshot = co_await std::move(read);
    } catch (const TimedOut &) {
        timedOut = true;
    }
    if (!timedOut) {
        // Cleared so that a later stall is logged again.
        state->stallLogged = false;
        co_return snapshot;
    }
    // std::exchange returns the old flag, so only the first timeout in a run of timeouts is
    // logged.
    if (!std::exchange(state->stallLogged, true))
        batteryPowerServiceLog.error(
            QStringLiteral("Reading the power supplies timed out after %1 seconds").arg(state->read.timeout()));
    co_return std::nullopt;
}

std::optional<BatterySnapshot> BatteryPowerService::readSnapshot(const QString &powerSupplyFolder, Date capturedAt)
{
    const auto supplies = readPowerSupplies(powerSupplyFolder);
    // A folder that cannot be read leads to snapshot(nullopt), which returns nothing.
    if (!supplies)
        return snapshot(std::nullopt, capturedAt);
    return snapshot(informationFromPowerSupplies(*supplies), capturedAt);
}

std::optional<BatterySnapshot> BatteryPowerService::snapshot(
    const std::optional<PowerSourceInformation> &information, Date capturedAt)
{
    // Anything other than a list of sources means no battery.
    if (!information || information->sources.typeId() != QMetaType::QVariantList)
        return std::nullopt;

    std::optional<QVariantMap> found;
    for (const QVariant &source : information->sources.toList()) {
        if (source.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap description = source.toMap();
        // Entries that are not maps, or are empty, are skipped; the first map whose Type is
        // InternalBattery is used.
        if (!description.isEmpty() && textValue(description, key("Type")) == QLatin1String("InternalBattery")) {
            found = description;
            break;
        }
    }
    if (!found)
        return std::nullopt;
    const QVariantMap &description = *found;

    const qint64 current = wholeValue(description, key("Current Capacity")).value_or(0);
    // A missing current capacity reads as 0 and a missing maximum as 100; a maximum of 0 or less
    // becomes 1, avoiding division by zero. Example: 45 of 60 gives 75.
    const qint64 maximum = std::max<qint64>(wholeValue(description, key("Max Capacity")).value_or(100), 1);
    const double rawCharge = std::round(static_cast<double>(current) / static_cast<double>(maximum) * 100.0);

    std::optional<qint64> registryNominal, registryDesign, registryCycles;
    std::optional<double> registryTemperature;
    // Registry values serve only as fallbacks for the same fields taken from the source map.
    if (const auto &registry = information->smartBattery) {
        registryNominal = wholeValue(*registry, key("AppleRawMaxCapacity"));
        if (!registryNominal)
            registryNominal = wholeValue(*registry, key("NominalChargeCapacity"));
        registryDesign = wholeValue(*registry, key("DesignCapacity"));
        registryCycles = wholeValue(*registry, key("CycleCount"));
        if (const auto hundredths = realValue(*registry, key("Temperature")))
            registryTemperature = temperatureInRange(*hundredths / 100.0);
    }

    BatterySnapshot snapshot;
    snapshot.chargePercent = clampedPercent(rawCharge);
    // The source map's capacities take precedence over the registry's.
    auto nominal = wholeValue(description, key("Nominal Capacity"));
    if (!nominal)
        nominal = registryNominal;
    auto design = wholeValue(description, key("DesignCapacity"));
    if (!design)
        design = registryDesign;
    snapshot.nominalCapacity = asInt(nominal);
    snapshot.designCapacity = asInt(design);
    // Health is rounded down: a nominal of 4500 against a design of 4680 gives 96 %. A nominal
    // above design is capped at 100, and a design below 1 leaves health unset.
    if (nominal && design && *design >= 1)
        snapshot.healthPercent
            = clampedPercent(std::floor(static_cast<double>(*nominal) / static_cast<double>(*design) * 100.0));
    snapshot.capturedAt = capturedAt;
    snapshot.healthCondition = textValue(description, key("BatteryHealthCondition"));
    if (!snapshot.healthCondition)
        snapshot.healthCondition = textValue(description, key("BatteryHealth"));
    // A source temperature outside the allowed range falls back to the registry value.
    snapshot.temperatureCelsius = temperatureInRange(realValue(description, key("Temperature")));
    if (!snapshot.temperatureCelsius)
        snapshot.temperatureCelsius = registryTemperature;
    // Only the exact text AC Power counts as connected.
    snapshot.isPowerConnected = textValue(description, key("Power Source State")) == QLatin1String("AC Power");
    snapshot.isCharging = booleanValue(description, key("Is Charging")).value_or(false);
    // Without an Is Charged value, full means a rounded charge above 99. That test uses the
    // unclamped value, so a current capacity above the maximum also counts as full.
    snapshot.isFullyCharged = booleanValue(description, key("Is Charged")).value_or(rawCharge > 99);
    snapshot.timeToEmptyMinutes = estimateMinutes(description, key("Time to Empty"));
    snapshot.timeToFullMinutes = estimateMinutes(description, key("Time to Full Charge"));
    snapshot.cycleCount = asInt(registryCycles);
    // A limit outside 1–100 is ignored.
    if (const auto limit = asInt(wholeValue(description, key("Charge Limit"))); limit && *limit >= 1 && *limit <= 100)
        snapshot.chargeLimitPercent = limit;
    return snapshot;
}

namespace {

// Builds a source map using the same keys that snapshot() reads, so readings from the folder go
// through the same conversion.
QVariantMap batteryDescription(const SystemBattery &battery, bool externalPower)
{
    QVariantMap description;
    description.insert(key("Type"), QStringLiteral("InternalBattery"));
    // With no level, both capacities are missing, so snapshot() computes 0 of 100 and reports a
    // charge of 0.
    if (battery.level) {
        description.insert(key("Current Capacity"), battery.level->now);
        description.insert(key("Max Capacity"), battery.level->full);
    }
    description.insert(
        key("Power Source State"), externalPower ? QStringLiteral("AC Power") : QStringLiteral("Battery Power"));
    // A battery held at a charge limit says "Not charging": on mains, not charging, and full
    // only when the limit is 100 %.
    description.insert(key("Is Charging"), battery.status == SystemBattery::Status::charging);
    // Is Charged is written only when the status is full; otherwise snapshot() falls back to its
    // charge test.
    if (battery.status == SystemBattery::Status::full)
        description.insert(key("Is Charged"), true);
    // Capacities are rounded to whole numbers before being stored.
    if (battery.fullCapacity)
        description.insert(key("Nominal Capacity"), std::llround(*battery.fullCapacity));
    if (battery.designCapacity)
        description.insert(key("DesignCapacity"), std::llround(*battery.designCapacity));
    if (battery.temperatureCelsius)
        description.insert(key("Temperature"), *battery.temperatureCelsius);
    if (const auto word = SystemBatteryHealthReportParser::mostSevere(battery.healthWords))
        description.insert(key("BatteryHealth"), *word);
    // Seconds are divided by 60; wholeValue later drops any fraction of a minute.
    if (battery.secondsToEmpty)
        description.insert(key("Time to Empty"), *battery.secondsToEmpty / 60);
    if (battery.secondsToFull)
        description.insert(key("Time to Full Charge"), *battery.secondsToFull / 60);
    if (battery.chargeLimitPercent)
        description.insert(key("Charge Limit"), *battery.chargeLimitPercent);
    return description;
}

} // namespace

PowerSourceInformation BatteryPowerService::informationFromPowerSupplies(const std::vector<PowerSupply> &supplies)
{
    bool anyAdapter = false;
    // Power counts as online when any external supply reports online equal to 1.
    bool adapterOnline = false;
    PowerSourceInformation information;
    QVariantList sources;
    for (const PowerSupply &supply : supplies) {
        if (supply.isExternalSupply()) {
            anyAdapter = true;
            adapterOnline = adapterOnline || supply.number(QStringLiteral("online")) == 1;
        }
        // Each other supply contributes a map holding only its type text.
        if (!supply.isSystemBattery())
            sources.append(QVariantMap { { key("Type"), supply.text(QStringLiteral("type")).value_or(QString()) } });
    }

    const SystemBattery battery = SystemBattery::fromSupplies(supplies);
    // With no batteries, there is no battery map and no registry, so snapshot() finds nothing.
    if (battery.count > 0) {
        // No adapter entry at all: the batteries' own status is the only sign of power.
        const bool externalPower = anyAdapter
            ? adapterOnline
            : battery.status != SystemBattery::Status::discharging && battery.status != SystemBattery::Status::unknown;
        sources.append(batteryDescription(battery, externalPower));
        QVariantMap registry;
        if (battery.cycleCount)
            registry.insert(key("CycleCount"), *battery.cycleCount);
        // The registry is set whenever a battery exists, even if it ends up empty.
        information.smartBattery = registry;
    }
    information.sources = sources;
    return information;
}

} // namespace velmorant
