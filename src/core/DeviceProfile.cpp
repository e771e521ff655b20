/*
 * Turns the raw fields of a DeviceProfile into display text and a battery verdict, and maps
 * version numbers and byte counts to the release names and sold sizes shown to the user. Absent
 * optional fields become "Unknown" texts or an unflagged summary rather than errors.
 */
#include "core/DeviceProfile.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace velmorant {

namespace {

// Whole number, halves away from zero, as decimal digits.
QString roundedText(double value)
{
    // std::round sends halves away from zero: 15.5 gives "16", -2.5 gives "-3".
    return QString::number(static_cast<long long>(std::round(value)));
}

// An optional sign and decimal digits, nothing else (no surrounding spaces).
std::optional<int> strictInteger(const QString &text)
{
    // "+" or "-" alone, "12a" and " 12" give nothing; digits too large for int fail toInt and give
    // nothing too.
    const qsizetype start = text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

QString DeviceProfile::memoryText() const
{
    if (!memoryBytes)
        return QStringLiteral("Unknown Memory");
    // 17179869184 bytes / 2^30 is 16, giving "16GB Memory"; a present zero gives "0GB Memory", not
    // the unknown text.
    const double gibibytes = static_cast<double>(*memoryBytes) / static_cast<double>(1ULL << 30);
    return roundedText(gibibytes) + QStringLiteral("GB Memory");
}

namespace {

// The version without its "Version " word and build number.
QString strippedVersion(QString version)
{
    // "Version 14.2 (Build 1)" becomes "14.2"; text without these parts is only trimmed.
    version.remove(QStringLiteral("Version "));
    const qsizetype build = version.indexOf(QStringLiteral(" (Build"));
    if (build >= 0)
        version.truncate(build);
    return version.trimmed();
}

} // namespace

bool DeviceProfile::hasNumberedVersion() const
{
    const QString version = strippedVersion(macOSVersion);
    return !version.isEmpty() && version.front().isDigit();
}

QString DeviceProfile::macOSVersionText() const
{
    const QString version = strippedVersion(macOSVersion);
    // Only a text that reads as a version number gets a release name: another system's
    // description ("Debian GNU/Linux 11.13") must not be named after one of these releases.
    if (!hasNumberedVersion())
        return version;
    // "14.2" gives "Sonoma 14.2"; a number with no release name, such as "9.0", is shown bare.
    if (const auto name = macOSMarketingName(version))
        return *name + QLatin1Char(' ') + version;
    return version;
}

QString DeviceProfile::processorText() const
{
    QString chip = chipName;
    // "Apple M1 Pro" with 10 cores gives "M1 Pro, 10-Core Processor"; without a count, "M1 Pro
    // Processor".
    if (chip.startsWith(QStringLiteral("Apple ")))
        chip.remove(0, 6);
    if (!cpuCoreCount)
        return chip + QStringLiteral(" Processor");
    return chip + QStringLiteral(", ") + QString::number(*cpuCoreCount) + QStringLiteral("-Core Processor");
}

QString DeviceProfile::graphicsText() const
{
    if (!gpuCoreCount)
        return QStringLiteral("Unknown Graphics");
    return QString::number(*gpuCoreCount) + QStringLiteral("-Core Graphics");
}

DeviceProfile::BatterySummary DeviceProfile::batteryHealthSummary(bool strict) const
{
    const std::int64_t healthThreshold = strict ? 80 : 70;
    const std::int64_t cycleLimit = strict ? 1000 : 1200;
    // Low health is judged first, even when cycles are unknown: strict with 75 % gives "Battery
    // below 80%", flagged, while relaxed with 75 % passes on to the cycle test.
    if (batteryHealthPercentage && *batteryHealthPercentage < healthThreshold)
        return { QStringLiteral("Battery below %1%").arg(healthThreshold), true };
    // Health known but cycles unknown counts as healthy; both unknown leaves flagged absent.
    if (!batteryCycleCount) {
        if (batteryHealthPercentage)
            return { QStringLiteral("Battery looks healthy"), false };
        return { QStringLiteral("Battery health unavailable"), std::nullopt };
    }
    if (*batteryCycleCount >= cycleLimit)
        return { QStringLiteral("Battery over %1 cycles").arg(cycleLimit), true };
    return { QStringLiteral("Battery looks healthy"), false };
}

std::optional<QString> macOSMarketingName(const QString &version)
{
    std::vector<int> numbers;
    // Pieces that are not strict integers are skipped, so the first integer piece picks the
    // branch: "10.15.7" gives 10 then 15.
    for (const QString &piece : version.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (const auto number = strictInteger(piece))
            numbers.push_back(*number);
    }
    if (numbers.empty())
        return std::nullopt;
    switch (numbers[0]) {
    case 10:
        // A version starting with 10 needs its second number; "10" alone or "10.11" has no name.
        if (numbers.size() < 2)
            return std::nullopt;
        switch (numbers[1]) {
        case 12:
            return QStringLiteral("Sierra");
        case 13:
            return QStringLiteral("High Sierra");
        case 14:
            return QStringLiteral("Mojave");
        case 15:
            return QStringLiteral("Catalina");
        default:
            return std::nullopt;
        }
    case 11:
        return QStringLiteral("Big Sur");
    case 12:
        return QStringLiteral("Monterey");
    case 13:
        return QStringLiteral("Ventura");
    case 14:
        return QStringLiteral("Sonoma");
    case 15:
        return QStringLiteral("Sequoia");
    case 26:
        return QStringLiteral("Tahoe");
    default:
        return std::nullopt;
    }
}

QString storageSizeText(std::int64_t gigabytes)
{
    // 2048 gives "2TB"; 1536 and 512 stay in gigabytes.
    if (gigabytes < 1024 || gigabytes % 1024 != 0)
        return QString::number(gigabytes) + QStringLiteral("GB");
    return QString::number(gigabytes / 1024) + QStringLiteral("TB");
}

QString marketingStorageText(std::uint64_t bytes)
{
    // Decimal gigabytes, as capacities are sold: 500107862016 bytes is about 500.1.
    const double gigabytes = static_cast<double>(bytes) / 1'000'000'000.0;
    struct Window
    {
        double low;
        std::int64_t nominal;
    };
    // Each window runs from 82 % of the nominal size up to it.
    static constexpr Window windows[] = { { 104.96, 128 }, { 209.92, 256 }, { 419.84, 512 }, { 839.68, 1024 },
        { 1679.36, 2048 }, { 3358.72, 4096 }, { 6717.44, 8192 } };
    for (const Window &window : windows) {
        // 500.1 falls in the 419.84 to 512 window and gives "512GB"; 994 gives "1TB" through
        // storageSizeText(1024).
        if (gigabytes >= window.low && gigabytes <= static_cast<double>(window.nominal))
            return storageSizeText(window.nominal);
    }
    // Between or beyond the windows the measured size is rounded: 150 gives "150GB", 9000 gives
    // "9TB".
    if (gigabytes >= 1000)
        return roundedText(gigabytes / 1000) + QStringLiteral("TB");
    return roundedText(gigabytes) + QStringLiteral("GB");
}

} // namespace velmorant
