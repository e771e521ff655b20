/*
 * Reduces a DeviceProfile to five coarse lower-case texts: device family, normalized model
 * identifier, chip family, memory tier and storage tier. fromProfile runs one static classifier on
 * each profile field, and parameters() lays the results out as string analytics parameters. Each
 * classifier is a pure function and falls back to a fixed text such as "other", "unknown", "intel"
 * or "apple_silicon_other" when nothing matches.
 */
#include "engagement/AnonymousDeviceAnalyticsContext.h"

#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <cmath>

namespace velmorant {

AnonymousDeviceAnalyticsContext AnonymousDeviceAnalyticsContext::fromProfile(const DeviceProfile &profile)
{
    return {
        deviceFamilyOf(profile.modelName),
        normalizedModelIdentifier(profile.modelIdentifier),
        chipFamilyOf(profile.chipName, profile.isAppleSilicon),
        memoryTierOf(profile.memoryBytes),
        storageTierOf(profile.storageBytes),
    };
}

QString AnonymousDeviceAnalyticsContext::deviceFamilyOf(const QString &modelName)
{
    const QString name = modelName.toLower();
    // The first fragment found wins, in this order. For example, "MacBook Pro" gives "macbook";
    // "mac pro" is not a substring of it.
    for (const auto &[fragment, family] :
        { std::pair { "macbook", "macbook" }, std::pair { "imac", "imac" }, std::pair { "mac mini", "mac_mini" },
            std::pair { "mac studio", "mac_studio" }, std::pair { "mac pro", "mac_pro" } }) {
        if (name.contains(QLatin1String(fragment)))
            return QString::fromLatin1(family);
    }
    return QStringLiteral("other");
}

QString AnonymousDeviceAnalyticsContext::normalizedModelIdentifier(const QString &identifier)
{
    // Character by character (grapheme clusters), judged by the first scalar of each.
    const QString lower = identifier.toLower();
    QStringList characters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, lower);
    qsizetype start = 0;
    // Each boundary ends one grapheme, and start trails one boundary behind, so lower.mid takes
    // exactly that cluster.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end == start)
            continue;
        const QString character = lower.mid(start, end - start);
        const char32_t first = character.toUcs4().front();
        // Letters, numbers and commas are kept and anything else becomes "_". So "MacBookPro18,3"
        // stays "macbookpro18,3" and "Mac 14.2" becomes "mac_14_2". Runs of separators are not
        // merged.
        const bool kept = QChar::isLetter(first) || QChar::isNumber(first) || character == QLatin1String(",");
        characters.append(kept ? character : QStringLiteral("_"));
        start = end;
    }
    // Trims "_" from both ends. An identifier made only of separators, or an empty one, ends as
    // "unknown".
    while (!characters.isEmpty() && characters.front() == QLatin1String("_"))
        characters.removeFirst();
    while (!characters.isEmpty() && characters.back() == QLatin1String("_"))
        characters.removeLast();
    if (characters.isEmpty())
        return QStringLiteral("unknown");
    // Keeps at most 36 graphemes, counted after trimming, so the cut itself can leave a trailing
    // "_".
    return characters.mid(0, 36).join(QString());
}

QString AnonymousDeviceAnalyticsContext::chipFamilyOf(const QString &brand, bool isAppleSilicon)
{
    if (!isAppleSilicon)
        return QStringLiteral("intel");
    // Removing "apple " turns "Apple M2 Max" into "m2 max" before the generation search.
    const QString name = brand.toLower().remove(QStringLiteral("apple "));
    // Newest generation first. The tier words are tried ultra, then max, then pro, so "m2 max"
    // gives "m2_max" and a bare "m1" gives "m1".
    for (const char *generation : { "m6", "m5", "m4", "m3", "m2", "m1" }) {
        if (!name.contains(QLatin1String(generation)))
            continue;
        QString family = QString::fromLatin1(generation);
        if (name.contains(u"ultra"))
            family += QStringLiteral("_ultra");
        else if (name.contains(u"max"))
            family += QStringLiteral("_max");
        else if (name.contains(u"pro"))
            family += QStringLiteral("_pro");
        return family;
    }
    return QStringLiteral("apple_silicon_other");
}

QString AnonymousDeviceAnalyticsContext::memoryTierOf(std::optional<std::uint64_t> bytes)
{
    if (!bytes || *bytes == 0)
        return QStringLiteral("unknown");
    // Binary gibibytes rounded to the nearest whole number. 17179869184 bytes is 16.0, giving
    // "16gb".
    const double gibibytes = static_cast<double>(*bytes) / 1073741824.0;
    return QString::number(static_cast<qint64>(std::round(gibibytes))) + QStringLiteral("gb");
}

QString AnonymousDeviceAnalyticsContext::storageTierOf(std::optional<std::uint64_t> bytes)
{
    if (!bytes || *bytes == 0)
        return QStringLiteral("unknown");
    const double gigabytes = static_cast<double>(*bytes) / 1e9;
    // Both ends of each band count; every nominal size is a power of two, so 0.82 and 1.08 times it
    // are the same doubles as the decimal band ends.
    for (const std::int64_t nominal : { 128, 256, 512, 1024, 2048, 4096, 8192 }) {
        const double size = static_cast<double>(nominal);
        // A 500107862016-byte drive is about 500.1 decimal GB, inside 512's band of 419.84 to
        // 552.96, so it reports "512gb". Matches of 1024 and above report in tb, for example
        // "2tb".
        if (gigabytes >= 0.82 * size && gigabytes <= 1.08 * size)
            return nominal < 1024 ? QString::number(nominal) + QStringLiteral("gb")
                                  : QString::number(nominal / 1024) + QStringLiteral("tb");
    }
    // Outside every band the value rounds to whole GB, so 64e9 bytes gives "64gb". The result
    // reads in tb only when it is an exact multiple of 1024.
    const auto rounded = static_cast<qint64>(std::round(gigabytes));
    if (rounded >= 1024 && rounded % 1024 == 0)
        return QString::number(rounded / 1024) + QStringLiteral("tb");
    return QString::number(rounded) + QStringLiteral("gb");
}

AnalyticsParameters AnonymousDeviceAnalyticsContext::parameters() const
{
    return {
        { QStringLiteral("device_family"), AnalyticsValue::string(deviceFamily) },
        { QStringLiteral("model_identifier"), AnalyticsValue::string(modelIdentifier) },
        { QStringLiteral("chip_family"), AnalyticsValue::string(chipFamily) },
        { QStringLiteral("memory_tier"), AnalyticsValue::string(memoryTier) },
        { QStringLiteral("storage_tier"), AnalyticsValue::string(storageTier) },
    };
}

} // namespace velmorant
