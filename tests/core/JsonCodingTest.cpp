/*
 * Exercises the JSON coding layer through a small local record type with its own toJson and
 * fromJson pair, then checks the library's edge rules. These cover absent optionals being left
 * out, strict decoding errors that carry a kind and a dotted path, dates written as seconds or as
 * ISO 8601 text depending on CodingOptions, and exact 64-bit integers. They also cover links and
 * dates that read back unchanged after being written, UUID text forms, a diagnostic event with all
 * keys required, and plain string-list membership. Enums are coded through an EnumTexts
 * specialisation that lists the text for each value.
 */
#include "core/JsonCoding.h"
#include "core/DiagnosticEvent.h"
#include "core/StringArray.h"
#include "core/Uuid.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <limits>

namespace json_coding_test {

using namespace velmorant;

namespace {

// The camel-cased deepBlue shows that enum texts are used exactly as listed in EnumTexts.
enum class Colour { red, deepBlue };

// Holds one value of each kind the writer and reader handle: a required string, an int, optional
// numbers and dates, and a list of enums.
struct Sample
{
    QString name;
    int count = 0;
    std::optional<double> weight;
    std::vector<Colour> colours;
    std::optional<Date> seenAt;

    bool operator==(const Sample &) const = default;
};

struct Holder
{
    Sample inner;
    bool operator==(const Holder &) const = default;
};

// Writes each field under its key. The round-trip test shows that an optional holding no value
// produces no key at all.
void toJson(JsonWriter &out, const Sample &value)
{
    out.set(u"name", value.name);
    out.set(u"count", value.count);
    out.set(u"weight", value.weight);
    out.set(u"colours", value.colours);
    out.set(u"seenAt", value.seenAt);
}

// required throws DecodingError when a key is missing, null or of the wrong type. optional returns
// nullopt for a missing or null key but still throws on a wrong type, as the "heavy" weight row
// shows.
void fromJson(const JsonReader &in, Sample &out)
{
    out.name = in.required<QString>(u"name");
    out.count = in.required<int>(u"count");
    out.weight = in.optional<double>(u"weight");
    out.colours = in.required<std::vector<Colour>>(u"colours");
    out.seenAt = in.optional<Date>(u"seenAt");
}

void toJson(JsonWriter &out, const Holder &value)
{
    out.set(u"inner", value.inner);
}

// Nesting one record inside another is what gives error paths such as inner.name.
void fromJson(const JsonReader &in, Holder &out)
{
    out.inner = in.required<Sample>(u"inner");
}

} // namespace

} // namespace json_coding_test

// This specialisation must live in the velmorant namespace, so it sits outside the test
// namespaces. The pairs serve both directions, and any text not listed, such as "green", fails to
// decode.
template <> struct velmorant::EnumTexts<json_coding_test::Colour>
{
    using Colour = json_coding_test::Colour;
    static constexpr std::array values { std::pair { Colour::red, "red" }, std::pair { Colour::deepBlue, "deepBlue" } };
};

namespace json_coding_test {

namespace {

TEST(JsonCoding, RoundTripLeavesAbsentOptionalsOut)
{
    const Sample sample { "a", 2, std::nullopt, { Colour::deepBlue, Colour::red }, Date { 12.5 } };
    const QByteArray bytes = encodeJson(sample);
    // By default a Date is written as its number of seconds since the reference instant, so 12.5
    // appears as is.
    EXPECT_EQ(parseJson(bytes), parseJson(R"({"name":"a","count":2,"colours":["deepBlue","red"],"seenAt":12.5})"));
    EXPECT_EQ(decodeJson<Sample>(bytes), sample);
}

TEST(JsonCoding, StrictRules)
{
    struct Row
    {
        const char *json;
        DecodingError::Kind kind; // meaningless when ok
        const char *path;
        bool ok;
    };
    using K = DecodingError::Kind;
    // Unknown keys are ignored, a null optional counts as absent, and 1.0 is accepted as an int.
    // By contrast, 1.5 is dataCorrupted and true is typeMismatch. A missing key (keyNotFound) is
    // told apart from an explicit null (valueNotFound). Array items add their index to the path,
    // and text that is not JSON fails with an empty path.
    const Row rows[] = {
        { R"({"inner":{"name":"a","count":1,"colours":[],"unknown":true}})", K::dataCorrupted, "", true },
        { R"({"inner":{"name":"a","count":1,"colours":[],"weight":null}})", K::dataCorrupted, "", true },
        { R"({"inner":{"name":"a","count":1.0,"colours":[]}})", K::dataCorrupted, "", true },
        { R"({"inner":{"count":1,"colours":[]}})", K::keyNotFound, "inner.name", false },
        { R"({"inner":{"name":null,"count":1,"colours":[]}})", K::valueNotFound, "inner.name", false },
        { R"({"inner":{"name":1,"count":1,"colours":[]}})", K::typeMismatch, "inner.name", false },
        { R"({"inner":{"name":"a","count":1.5,"colours":[]}})", K::dataCorrupted, "inner.count", false },
        { R"({"inner":{"name":"a","count":true,"colours":[]}})", K::typeMismatch, "inner.count", false },
        { R"({"inner":{"name":"a","count":1,"colours":["red","green"]}})", K::dataCorrupted, "inner.colours[1]",
            false },
        { R"({"inner":{"name":"a","count":1,"colours":[],"weight":"heavy"}})", K::typeMismatch, "inner.weight", false },
        { R"({"inner":[]})", K::typeMismatch, "inner", false },
        { R"({"inner":)", K::dataCorrupted, "", false },
    };
    // A row that decodes must be marked ok. A row that throws must match both the error kind and
    // the path.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.json);
        try {
            decodeJson<Holder>(row.json);
            EXPECT_TRUE(row.ok);
        } catch (const DecodingError &error) {
            EXPECT_FALSE(row.ok) << error.what();
            EXPECT_EQ(error.kind(), row.kind);
            EXPECT_EQ(error.path(), QString::fromUtf8(row.path));
        }
    }
}

TEST(JsonCoding, DateFormsAreAParameter)
{
    const Date date = *iso8601::parse(u"2026-03-01T09:30:00Z");
    // The ISO form accepts any offset and reduces it to the same instant. Each form rejects the
    // other's value type.
    const CodingOptions iso { DateForm::iso8601 };
    EXPECT_EQ(encodeJsonValue(date, iso), QJsonValue("2026-03-01T09:30:00Z"));
    EXPECT_EQ(encodeJsonValue(date), QJsonValue(date.secondsSinceReferenceDate));
    EXPECT_EQ(decodeJsonValue<Date>(QJsonValue("2026-03-01T10:30:00+01:00"), iso), date);
    EXPECT_THROW(decodeJsonValue<Date>(QJsonValue(5.0), iso), DecodingError);
    EXPECT_THROW(decodeJsonValue<Date>(QJsonValue("2026-03-01T09:30:00Z")), DecodingError);
}

// A bare number through JSON text, as it sits inside a record.
QByteArray written(const QJsonValue &value)
{
    // serializeJson writes a whole document, so the value is wrapped in a one-element array and
    // the brackets are cut off, leaving the bare number text.
    return serializeJson(QJsonArray { value }).chopped(1).mid(1);
}

QJsonValue read(const QByteArray &number)
{
    // The inverse of written: it wraps the text in brackets, parses it, and takes the single
    // element.
    return parseJson("[" + number + "]").toArray().at(0);
}

// Fuzz input: a core count of -9223372036854775805 came back as -9223372036854775808 once written.
TEST(JsonCoding, FuzzInputCoreCountMinus9223372036854775805)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, and the qint64 limits are far
    // beyond that. Each value must still be written digit for digit and read back unchanged.
    for (const qint64 value : { qint64(-9223372036854775805), qint64(9007199254740993),
             std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min() }) {
        SCOPED_TRACE(value);
        const QByteArray text = written(encodeJsonValue(value));
        EXPECT_EQ(text, QByteArray::number(value));
        EXPECT_EQ(decodeJsonValue<qint64>(read(text)), value);
    }
    // Above the signed range an unsigned value is written as a double that reads back.
    const quint64 largest = std::numeric_limits<quint64>::max();
    // quint64 max is above the qint64 range, so it goes out as a double. Reading gives the nearest
    // value the double holds above 2^63, and that value then makes a second trip exactly.
    const quint64 back = decodeJsonValue<quint64>(read(written(encodeJsonValue(largest))));
    EXPECT_GT(back, quint64(1) << 63);
    EXPECT_EQ(decodeJsonValue<quint64>(read(written(encodeJsonValue(back)))), back);

    // Out of range or not whole: a decoding error, never a wrapped value.
    EXPECT_THROW(decodeJsonValue<quint64>(read("18446744073709551616")), DecodingError);
    // The first throw case is 2^64, one past quint64 max. This one is 2^63, one past qint64 max,
    // and 2147483648 is one past int max. 1e300 is far out of range, while 3.0 is whole and reads
    // as 3.
    EXPECT_THROW(decodeJsonValue<qint64>(read("9223372036854775808")), DecodingError);
    EXPECT_THROW(decodeJsonValue<quint64>(read("-1")), DecodingError);
    EXPECT_THROW(decodeJsonValue<int>(read("2147483648")), DecodingError);
    EXPECT_THROW(decodeJsonValue<int>(read("1e300")), DecodingError);
    EXPECT_EQ(decodeJsonValue<int>(read("3.0")), 3);
}

// Fuzz input: "https://exam#####ple.com/invoice/1" read as one link and, once written, as another.
TEST(JsonCoding, FuzzInputLinkWithHashesInItsFragment)
{
    // Each link must decode, encode and decode again to an equal QUrl. This includes links with
    // several '#' characters and a percent-encoded space.
    for (const char *text :
        { "https://exam#####ple.com/invoice/1", "https://example.com/a?q=1#x#y", "file:///tmp/a%20b" }) {
        SCOPED_TRACE(text);
        const QUrl url = decodeJsonValue<QUrl>(QJsonValue(QString::fromUtf8(text)));
        EXPECT_EQ(decodeJsonValue<QUrl>(encodeJsonValue(url)), url);
    }
}

TEST(Date, Iso8601)
{
    // Date{} is the reference instant, and unixSeconds adds the fixed offset 978307200. format
    // rounds down to a whole second, so 0.999 stays in the reference second and -0.5 falls into
    // the second before it.
    EXPECT_EQ(Date {}.unixSeconds(), 978307200.0);
    EXPECT_EQ(iso8601::format(Date {}), "2001-01-01T00:00:00Z");
    EXPECT_EQ(iso8601::format(Date { 0.999 }), "2001-01-01T00:00:00Z");
    EXPECT_EQ(iso8601::format(Date { -0.5 }), "2000-12-31T23:59:59Z");
    EXPECT_EQ(iso8601::parse(u"2001-01-01T01:00:00+01:00"), Date {});
    EXPECT_EQ(iso8601::parse(u"2000-12-31T19:30:00-04:30"), Date {});
    // parse rejects a missing zone, fractional seconds, an impossible day, a space instead of T,
    // hour 24, a one-digit offset hour and empty text.
    for (const char16_t *bad : { u"2001-01-01T00:00:00", u"2001-01-01T00:00:00.5Z", u"2001-02-30T00:00:00Z",
             u"2001-01-01 00:00:00Z", u"2001-01-01T24:00:00Z", u"2001-01-01T00:00:00+1:00", u"" })
        EXPECT_EQ(iso8601::parse(bad), std::nullopt) << QString::fromUtf16(bad).toStdString();
}

// Fuzz input: "9999-12-31T10:30:00-23:59" read as an instant in the year 10000, which was written
// as "10000-01-01T10:29:00Z" and could not be read back.
TEST(Date, FuzzInput9999_12_31T10_30_00Minus23_59)
{
    // An offset that would push an in-range local time outside years 1 to 9999 is refused, so
    // every parsed date can be formatted and read again.
    EXPECT_EQ(iso8601::parse(u"9999-12-31T10:30:00-23:59"), std::nullopt);
    EXPECT_EQ(iso8601::parse(u"0001-01-01T00:30:00+01:00"), std::nullopt);
    for (const char16_t *edge : { u"9999-12-31T23:59:59Z", u"0001-01-01T00:00:00Z" }) {
        const auto date = iso8601::parse(edge);
        ASSERT_TRUE(date);
        EXPECT_EQ(iso8601::format(*date), QString::fromUtf16(edge));
    }
    // Dates the written form cannot hold are written as its nearest end, never as an unreadable text.
    EXPECT_EQ(iso8601::format(Date { 1e300 }), "9999-12-31T23:59:59Z");
    // A date outside the writable range is clamped to the nearest end, and NaN goes to the lower
    // end.
    EXPECT_EQ(iso8601::format(Date { -1e300 }), "0001-01-01T00:00:00Z");
    EXPECT_EQ(iso8601::format(Date { std::numeric_limits<double>::quiet_NaN() }), "0001-01-01T00:00:00Z");
}

TEST(Date, EnGBDisplay)
{
    const QTimeZone london("Europe/London");
    const Date september = *iso8601::parse(u"2026-09-05T23:30:15Z");
    // The day depends on the zone given: 23:30 UTC is already past midnight in London during
    // summer time, while the UTC row keeps the earlier day. September is abbreviated "Sept", not
    // "Sep".
    EXPECT_EQ(enGB::mediumDate(september, london), "6 Sept 2026");
    EXPECT_EQ(enGB::mediumDateTime(september, london), "6 Sept 2026, 00:30:15");
    EXPECT_EQ(enGB::mediumDateShortTime(september, london), "6 Sept 2026, 00:30");
    EXPECT_EQ(enGB::mediumDate(september, QTimeZone::utc()), "5 Sept 2026");
    const QStringList months = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sept", "Oct", "Nov", "Dec" };
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(enGB::monthAbbreviation(month), months[month - 1]);
}

TEST(Uuid, TextForms)
{
    const Uuid uuid = Uuid::random();
    const QString text = uuid.toString();
    // toString gives 36 uppercase characters, with the version digit 4 at index 14. fromString
    // also accepts lowercase but rejects braces and other shapes.
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(text[14], QLatin1Char('4'));
    EXPECT_NE(Uuid::random(), uuid);
    EXPECT_EQ(Uuid::fromString(text.toLower()), uuid);
    EXPECT_EQ(Uuid::fromString(QString("{" + text + "}")), std::nullopt);
    EXPECT_EQ(Uuid::fromString(u"not-a-uuid"), std::nullopt);
    // Text of the right length and layout but with non-hex characters still makes decoding throw.
    EXPECT_THROW(decodeJsonValue<Uuid>(QJsonValue("zzzzzzzz-zzzz-zzzz-zzzz-zzzzzzzzzzzz")), DecodingError);
}

TEST(DiagnosticEvent, RequiresEveryKey)
{
    const DiagnosticEvent event { Uuid::random(), Date { 42 }, "Quote", "Priced" };
    // The id is written as its UUID string. Removing any one of the four keys makes decoding
    // throw.
    const QJsonObject object = encodeJsonValue(event).toObject();
    EXPECT_EQ(object.value("id").toString(), event.id.toString());
    EXPECT_EQ(decodeJsonValue<DiagnosticEvent>(object), event);
    for (const char *key : { "id", "date", "category", "message" }) {
        QJsonObject missing = object;
        missing.remove(QLatin1String(key));
        EXPECT_THROW(decodeJsonValue<DiagnosticEvent>(missing), DecodingError) << key;
    }
}

TEST(StringArrayContains, PlainEquality)
{
    // Matching is exact and case-sensitive: there is no trimming and no prefix match, and an empty
    // list never contains anything.
    EXPECT_TRUE(stringArrayContains("iMac", QStringList { "Mac mini", "iMac" }));
    EXPECT_FALSE(stringArrayContains("imac", QStringList { "iMac" }));
    EXPECT_FALSE(stringArrayContains("iMac", QStringList { "iMac " }));
    EXPECT_FALSE(stringArrayContains("iMac", QStringList { "iMac Pro" }));
    EXPECT_FALSE(stringArrayContains("", QStringList {}));
}

} // namespace

} // namespace json_coding_test
