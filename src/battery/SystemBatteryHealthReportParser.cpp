/*
 * Reads the power data report into a health reading and ranks condition texts by gravity. parse
 * checks the root layout, takes the first item holding a health section, and fills the reading
 * through percentValue, integerValue and condition. mostSevere ranks several texts with the same
 * condition mapping, so the words SystemBatteryHealthCommand writes are classified exactly as
 * parse later classifies them.
 */
#include "battery/SystemBatteryHealthReportParser.h"

#include "core/JsonCoding.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmorant {

namespace {

std::optional<int> wholePart(double number)
{
    const double whole = std::trunc(number);
    if (!std::isfinite(whole) || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(whole);
}

} // namespace

SystemBatteryHealthReportParser::ParseError::ParseError(Kind kind)
    : Error(kind == Kind::invalidRoot ? QStringLiteral("The battery health report has an unexpected layout.")
                                      : QStringLiteral("The battery health report has no battery health section."))
    , m_kind(kind)
{
}

NativeBatteryHealthReading SystemBatteryHealthReportParser::parse(const QByteArray &report, Date capturedAt)
{
    // toObject on a non-object gives an empty object, so items is then not an array; either way
    // the error kind is invalidRoot.
    const QJsonValue root = parseJson(report);
    const QJsonValue items = root.toObject().value(u"SPPowerDataType");
    if (!root.isObject() || !items.isArray())
        throw ParseError(ParseError::Kind::invalidRoot);
    const QJsonArray array = items.toArray();
    // A single non-object item rejects the whole report, even when a later item has the health
    // section.
    if (!std::all_of(array.begin(), array.end(), [](const QJsonValue &item) { return item.isObject(); }))
        throw ParseError(ParseError::Kind::invalidRoot);

    // The first item whose health section is an object wins; items without one are skipped.
    for (const QJsonValue &item : array) {
        const QJsonValue section = item.toObject().value(u"sppower_battery_health_info");
        if (!section.isObject())
            continue;
        const QJsonObject health = section.toObject();
        NativeBatteryHealthReading reading;
        // A blank or whitespace-only text leaves rawCondition absent, which condition maps to
        // notAvailable.
        if (const QJsonValue text = health.value(u"sppower_battery_health"); text.isString()) {
            const QString trimmed = text.toString().trimmed();
            if (!trimmed.isEmpty())
                reading.rawCondition = trimmed;
        }
        reading.maximumCapacityPercent = percentValue(health.value(u"sppower_battery_health_maximum_capacity"));
        reading.cycleCount = integerValue(health.value(u"sppower_battery_cycle_count"));
        // Derived only after rawCondition is settled, from the trimmed text.
        reading.condition = condition(reading.rawCondition);
        reading.capturedAt = capturedAt;
        return reading;
    }
    // Reached for an empty array or when no item's section is an object.
    throw ParseError(ParseError::Kind::missingBatteryHealth);
}

std::optional<int> SystemBatteryHealthReportParser::percentValue(const QJsonValue &value)
{
    // Numbers are truncated then clamped: 87.9 gives 87, 120 gives 100, -5 gives 0.
    if (value.isDouble()) {
        const double whole = std::trunc(value.toDouble());
        return static_cast<int>(std::clamp(whole, 0.0, 100.0));
    }
    if (!value.isString())
        return std::nullopt;
    // The first number in the text, whole part only, so "87.5%" reads 87, not 100 from the digits 875.
    const QString text = value.toString();
    qsizetype start = 0;
    // Skips to the first character QChar counts as numeric, e.g. "about 87.5%" starts at the 8.
    while (start < text.size() && !text[start].isNumber())
        ++start;
    qsizetype end = start;
    while (end < text.size() && text[end].isNumber())
        ++end;
    if (start == end)
        return std::nullopt;
    const QStringView digits = QStringView(text).mid(start, end - start);
    // isNumber also accepts non-ASCII numerals, so a run holding any of them gives none rather
    // than a wrong parse.
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    // ok is false for a digit run too long for qlonglong.
    if (!ok)
        return std::nullopt;
    // E.g. "250" gives 100.
    return static_cast<int>(std::clamp<qlonglong>(number, 0, 100));
}

std::optional<int> SystemBatteryHealthReportParser::integerValue(const QJsonValue &value)
{
    if (value.isDouble())
        return wholePart(value.toDouble());
    if (!value.isString())
        return std::nullopt;
    // The sign is stripped only for the digit check; toInt then reads the trimmed text with its
    // sign, so "-12" gives -12 and "99999999999" gives none through ok.
    const QString text = value.toString().trimmed();
    QStringView digits(text);
    if (digits.startsWith(u'+') || digits.startsWith(u'-'))
        digits = digits.mid(1);
    // A lone sign, a decimal point or an inner space gives none.
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

NativeBatteryCondition SystemBatteryHealthReportParser::condition(const std::optional<QString> &text)
{
    // Matching ignores case and surrounding spaces; absent text becomes empty, matches nothing and
    // gives notAvailable.
    const QString value = text.value_or(QString()).trimmed().toLower();
    const auto equalsAny = [&](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(), [&](const char *word) { return value == QLatin1String(word); });
    };
    const auto containsAny = [&](std::initializer_list<const char *> phrases) {
        return std::any_of(
            phrases.begin(), phrases.end(), [&](const char *phrase) { return value.contains(QLatin1String(phrase)); });
    };
    // Normal words are tested first, then required, then recommended, so a text holding both a
    // required and a recommended phrase counts as required.
    if (equalsAny({ "good", "normal", "healthy" }))
        return NativeBatteryCondition::normal;
    // The kernel's power-supply health words sit beside the system profiler's texts.
    if (containsAny({ "replace now", "service required", "permanent failure" })
        || equalsAny({ "failed", "failure", "dead", "unspecified failure" }))
        return NativeBatteryCondition::serviceRequired;
    if (containsAny({ "service recommended", "check battery", "service battery", "replace soon" })
        || equalsAny({ "fair", "poor", "over voltage", "over current", "calibration required" }))
        return NativeBatteryCondition::serviceRecommended;
    return NativeBatteryCondition::notAvailable;
}

std::optional<QString> SystemBatteryHealthReportParser::mostSevere(const QStringList &texts)
{
    // Ranks required 3, recommended 2, normal 1 and anything unrecognised 0.
    const auto gravity = [](const QString &text) {
        switch (condition(text)) {
        case NativeBatteryCondition::serviceRequired:
            return 3;
        case NativeBatteryCondition::serviceRecommended:
            return 2;
        case NativeBatteryCondition::normal:
            return 1;
        case NativeBatteryCondition::notAvailable:
            break;
        }
        return 0;
    };
    std::optional<QString> gravest;
    for (const QString &text : texts) {
        // The first text is always taken and only a strictly graver one replaces it, so ties keep
        // the earlier text; e.g. "Good", "Fair" gives "Fair".
        if (!gravest || gravity(text) > gravity(*gravest))
            gravest = text;
    }
    return gravest;
}

} // namespace velmorant
