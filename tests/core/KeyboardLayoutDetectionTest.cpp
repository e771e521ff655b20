/*
 * Checks how a raw keyboard-layout value becomes a verdict of british, nonBritish or unknown, and
 * how a detection record is coded as JSON. Raw values come either as a language:code pair or as a
 * layout name. Names are compared after normalizedLayoutName has lowered their case and turned
 * runs of punctuation and spaces into single spaces.
 */
#include "core/KeyboardLayoutDetection.h"

#include <gtest/gtest.h>

namespace keyboard_layout_detection_test {

using namespace velmorant;
using V = KeyboardLayoutVerdict;

namespace {

TEST(KeyboardLayoutVerdict, RawValues)
{
    struct Row
    {
        std::optional<QString> raw;
        V expected;
    };
    // For pairs, the language is compared without regard to case. Plain en is British with code 2,
    // not British with 0, and unknown with 1. A GB or IE region is British whatever the code, and
    // other languages are never British. Names that say nothing of region, such as Colemak or a
    // bare en, stay unknown, and "brit ish" does not match.
    const Row rows[] = {
        { std::nullopt, V::unknown },
        { QStringLiteral("  \n\t "), V::unknown },
        { QStringLiteral("en:2"), V::british },
        { QStringLiteral("EN:2"), V::british },
        { QStringLiteral("en:0"), V::nonBritish },
        { QStringLiteral("en:1"), V::unknown },
        { QStringLiteral("en_GB:2"), V::british },
        { QStringLiteral("en-GB:7"), V::british },
        { QStringLiteral("en-IE:0"), V::british },
        { QStringLiteral("en-US:0"), V::nonBritish },
        { QStringLiteral("de:3"), V::nonBritish },
        { QStringLiteral("es_419:58"), V::nonBritish },
        { QStringLiteral("British"), V::british },
        { QStringLiteral("British – PC"), V::british },
        { QStringLiteral("British-PC"), V::british },
        { QStringLiteral("Irish Extended"), V::british },
        { QStringLiteral("UK English"), V::british },
        { QStringLiteral("  british   pc \n"), V::british },
        { QStringLiteral("U.S."), V::nonBritish },
        { QStringLiteral("U.S. International – PC"), V::nonBritish },
        { QStringLiteral("ABC"), V::nonBritish },
        { QStringLiteral("Spanish – Latin America"), V::nonBritish },
        { QStringLiteral("Zhuyin – Bopomofo"), V::nonBritish },
        { QStringLiteral(" de "), V::nonBritish },
        { QStringLiteral("Colemak"), V::unknown },
        { QStringLiteral("Dvorak"), V::unknown },
        { QStringLiteral("en"), V::unknown },
        { QStringLiteral("brit ish"), V::unknown },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.raw.value_or(QStringLiteral("<absent>")).toStdString());
        EXPECT_EQ(keyboardLayoutVerdict(row.raw), row.expected);
    }
}

TEST(KeyboardLayoutVerdict, NormalisedNames)
{
    // Dashes, full stops and curly apostrophes all become single spaces, accented letters are
    // kept, and text that is only punctuation becomes empty.
    EXPECT_EQ(normalizedLayoutName(QStringLiteral("U.S. International – PC")), QStringLiteral("u s international pc"));
    EXPECT_EQ(normalizedLayoutName(QStringLiteral("Children’s  Français")), QStringLiteral("children s français"));
    EXPECT_EQ(normalizedLayoutName(QStringLiteral("—")), QString());
}

TEST(KeyboardLayoutDetection, JsonForm)
{
    const KeyboardLayoutDetection detection { V::british, KeyboardLayoutSource::nvram, QStringLiteral("en:2") };
    EXPECT_EQ(decodeJsonValue<QJsonValue>(parseJson(encodeJson(detection))),
        parseJson(R"({"verdict":"british","source":"nvram","rawValue":"en:2"})"));
    EXPECT_EQ(decodeJson<KeyboardLayoutDetection>(encodeJson(detection)), detection);

    // A default detection is unknown with an unavailable source. Its absent rawValue is left out,
    // and an explicit null reads the same.
    const KeyboardLayoutDetection none;
    EXPECT_EQ(encodeJson(none), QByteArray(R"({"source":"unavailable","verdict":"unknown"})"));
    EXPECT_EQ(
        decodeJson<KeyboardLayoutDetection>(R"({"verdict":"unknown","source":"unavailable","rawValue":null})"), none);

    // Verdict texts are matched case-sensitively, source is required, and an unlisted source
    // fails.
    for (const char *bad : { R"({"verdict":"British","source":"nvram"})", R"({"verdict":"british"})",
             R"({"verdict":"british","source":"firmware"})" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<KeyboardLayoutDetection>(bad), DecodingError);
    }
}

} // namespace

} // namespace keyboard_layout_detection_test
