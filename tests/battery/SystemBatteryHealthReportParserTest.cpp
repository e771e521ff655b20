/*
 * Checks SystemBatteryHealthReportParser piece by piece: how health text maps to a
 * NativeBatteryCondition, how percentage and whole-number fields are read from JSON values of
 * mixed types, and how parse picks a health section out of an SPPowerDataType array and which
 * shapes it rejects. Each table row runs under SCOPED_TRACE so a failing row names its own input.
 */
#include "battery/SystemBatteryHealthReportParser.h"
#include "core/DecodingError.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace system_battery_health_report_parser_test {

using namespace velmorant;
using Parser = SystemBatteryHealthReportParser;

namespace {

const Date now { 700000000 };

// Wraps the text in brackets and takes element 0, so a bare scalar such as 87, true or null can be
// written as a row and still come out as a QJsonValue.
QJsonValue json(const char *text)
{
    return parseJson(QByteArray("[") + text + "]").toArray().at(0);
}

TEST(SystemBatteryHealthReportParser, ClassifiesConditions)
{
    using C = NativeBatteryCondition;
    // Matching ignores surrounding whitespace and letter case, and text naming two classes takes
    // the more serious one, as the recommended-and-required row shows. Near misses such as Goodish
    // and Failure detected are not available, so a word merely starting or containing a known word
    // is not enough.
    const std::pair<std::optional<QString>, C> rows[] = {
        { "Normal", C::normal },
        { " Good\n", C::normal },
        { "HEALTHY", C::normal },
        { "Service Recommended", C::serviceRecommended },
        { "Check Battery", C::serviceRecommended },
        { "Replace Soon", C::serviceRecommended },
        { "Poor", C::serviceRecommended },
        { "fair", C::serviceRecommended },
        { "Replace Now", C::serviceRequired },
        { "Permanent Failure", C::serviceRequired },
        { "Failed", C::serviceRequired },
        { "Service recommended, service required", C::serviceRequired },
        { "Failure detected", C::notAvailable },
        { "Goodish", C::notAvailable },
        // The kernel's power-supply health words.
        { "Dead", C::serviceRequired },
        { "Unspecified failure", C::serviceRequired },
        { "Over voltage", C::serviceRecommended },
        { "Over current", C::serviceRecommended },
        { "Calibration required", C::serviceRecommended },
        { "Overheat", C::notAvailable },
        { "Cold", C::notAvailable },
        { "Watchdog timer expire", C::notAvailable },
        { "Safety timer expire", C::notAvailable },
        { "Unknown", C::notAvailable },
        { "  ", C::notAvailable },
        { std::nullopt, C::notAvailable },
    };
    for (const auto &[text, expected] : rows) {
        // Absent text is traced as (absent) so it can be told apart from an empty or blank string.
        SCOPED_TRACE(text.value_or("(absent)").toStdString());
        EXPECT_EQ(Parser::condition(text), expected);
    }
}

TEST(SystemBatteryHealthReportParser, ReadsPercentages)
{
    // Numbers are cut toward zero and clamped to 0..100, so 87.9 gives 87, 150 gives 100 and -5.5
    // gives 0. In strings the number may follow other text and precede a percent sign. Strings
    // with no usable number or an overflowing one, booleans and null give nothing.
    const std::pair<const char *, std::optional<int>> rows[] = {
        { "87", 87 },
        { "87.9", 87 },
        { "150", 100 },
        { "-5.5", 0 },
        { R"("87%")", 87 },
        { R"("87.5%")", 87 }, // a worn battery never reads as perfect
        { R"("Maximum 91 %")", 91 },
        { R"("250%")", 100 },
        { R"("%")", std::nullopt },
        { R"("")", std::nullopt },
        { R"("\u0668\u0667%")", std::nullopt },
        { R"("99999999999999999999%")", std::nullopt },
        { "true", std::nullopt },
        { "null", std::nullopt },
    };
    for (const auto &[value, expected] : rows) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Parser::percentValue(json(value)), expected);
    }
    // Undefined, which QJsonObject::value returns for a missing key, reads as absent too.
    EXPECT_EQ(Parser::percentValue(QJsonValue(QJsonValue::Undefined)), std::nullopt);
}

TEST(SystemBatteryHealthReportParser, ReadsWholeNumbers)
{
    // Unlike percentages, whole numbers are not clamped, so -3 and -4 stay. A string must hold
    // only an optionally signed integer apart from surrounding spaces. Values past the int range,
    // such as 1e12 and 99999999999, give nothing, as do booleans and arrays.
    const std::pair<const char *, std::optional<int>> rows[] = {
        { "312", 312 },
        { "312.7", 312 },
        { "-3", -3 },
        { "1e12", std::nullopt },
        { R"(" 312 ")", 312 },
        { R"("+312")", 312 },
        { R"("-4")", -4 },
        { R"("312 cycles")", std::nullopt },
        { R"("3 12")", std::nullopt },
        { R"("")", std::nullopt },
        { R"("-")", std::nullopt },
        { R"("99999999999")", std::nullopt },
        { "false", std::nullopt },
        { "[312]", std::nullopt },
    };
    for (const auto &[value, expected] : rows) {
        SCOPED_TRACE(value);
        EXPECT_EQ(Parser::integerValue(json(value)), expected);
    }
}

TEST(SystemBatteryHealthReportParser, ReadsTheFirstHealthSection)
{
    // The first sppower_battery_health_info object wins even though a later one says Normal.
    // Entries with other keys before it are skipped, and its health text is trimmed before it is
    // kept.
    const QByteArray report = R"({"SPPowerDataType": [
        {"sppower_battery_charge_info": {}},
        {"sppower_battery_health_info": {"sppower_battery_health": " Service Recommended\n",
            "sppower_battery_health_maximum_capacity": "79%", "sppower_battery_cycle_count": 1012}},
        {"sppower_battery_health_info": {"sppower_battery_health": "Normal"}}]})";
    EXPECT_EQ(Parser::parse(report, now),
        (NativeBatteryHealthReading {
            now, "Service Recommended", NativeBatteryCondition::serviceRecommended, 79, 1012 }));

    // A blank health text, an object as capacity and a non-numeric cycle count leave every
    // optional field empty, which equals a notAvailable reading at the same time.
    const QByteArray odd = R"({"SPPowerDataType": [{"sppower_battery_health_info": {"sppower_battery_health": " ",
        "sppower_battery_health_maximum_capacity": {}, "sppower_battery_cycle_count": "many"}}]})";
    EXPECT_EQ(Parser::parse(odd, now), NativeBatteryHealthReading::notAvailable(now));
}

TEST(SystemBatteryHealthReportParser, RejectsOtherShapes)
{
    using K = Parser::ParseError::Kind;
    // A root that is not an object holding an SPPowerDataType array of objects is invalidRoot. A
    // proper array with no health section, or one whose health info is not an object, is
    // missingBatteryHealth.
    const std::pair<const char *, K> rows[] = {
        { "[]", K::invalidRoot },
        { "{}", K::invalidRoot },
        { R"({"SPPowerDataType": {}})", K::invalidRoot },
        { R"({"SPPowerDataType": [{}, 3]})", K::invalidRoot },
        { R"({"SPPowerDataType": []})", K::missingBatteryHealth },
        { R"({"SPPowerDataType": [{"sppower_battery_health_info": "Normal"}]})", K::missingBatteryHealth },
    };
    for (const auto &[report, kind] : rows) {
        SCOPED_TRACE(report);
        try {
            Parser::parse(report, now);
            ADD_FAILURE() << "parsed";
        } catch (const Parser::ParseError &error) {
            EXPECT_EQ(error.kind(), kind);
        }
    }
    // Truncated JSON fails earlier, with DecodingError rather than a ParseError.
    EXPECT_THROW(Parser::parse("{\"SPPowerDataType\": [", now), DecodingError);
}

} // namespace

} // namespace system_battery_health_report_parser_test
