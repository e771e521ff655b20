/*
 * Checks that an InstantQuoteEvent round-trips through two golden JSON fixtures and that decoding
 * rejects malformed input while accepting absent optional members. One fixture uses the default
 * coding options. The other uses ISO 8601 dates plus an extra installation id. goldenEvent builds
 * the value that both fixtures must equal. The DecodingRules test edits a copy of the settings
 * fixture at three nesting levels before each decode.
 */
#include "tradein/InstantQuoteEvent.h"

#include <QFile>

#include <gtest/gtest.h>

namespace instant_quote_event_coding_test {

using namespace velmorant;

namespace {

// A failed open is recorded with EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT
// macros only work in functions returning void; the read then yields an empty object and the
// comparisons that follow fail too.
QJsonObject fixture(const char *name)
{
    QFile file(QStringLiteral(VELMORANT_TEST_FIXTURES "/tradein/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return parseJson(file.readAll()).toObject();
}

// The event both golden files hold.
InstantQuoteEvent goldenEvent()
{
    InstantQuoteEvent event;
    // Each optional is dereferenced without a check, so these literals must parse.
    event.id = *Uuid::fromString(u"6F1C2A9E-3B7D-4E55-9A0B-1C2D3E4F5A6B");
    event.occurredAt = *iso8601::parse(u"2026-03-01T12:00:00Z");
    event.appVersion = "1.4.0";
    event.appBuild = "212";
    auto &p = event.payload;
    p.event = "price_offered";
    p.selected.year = "2021";
    p.selected.generation = "M1 Pro";
    p.selected.model = "5526";
    p.selected.graphics = "912";
    p.selected.memory = "803";
    p.selected.processor = "801";
    p.selected.storage = "840";
    p.condition = { "Good", "Good", "Excellent" };
    p.misc.systemWorks = true;
    p.misc.trackpadWorks = true;
    p.misc.keyboardWorks = true;
    p.misc.powerOrChargerIncluded = false;
    p.misc.britishKeyboard = false;
    p.misc.assumedSpec = true;
    p.serial = "C02ABC123";
    // Parsed from text so the price is the exact decimal the fixtures hold, not a binary floating
    // value.
    p.price = *Decimal::fromString(u"390.00");
    p.gradeHash = "BAAYYYN";
    p.nonce = "q1w2e3r4t5y6u7i8o9p0aA";
    return event;
}

TEST(InstantQuoteEventCoding, GoldenFormsInSettingsAndRequestBody)
{
    const InstantQuoteEvent event = goldenEvent();

    const QJsonObject settings = fixture("instant-quote-event-settings.json");
    // Both directions are checked so that a member the encoder writes but the decoder drops, or
    // the reverse, makes one of the two comparisons fail.
    EXPECT_EQ(encodeJsonValue(event), settings);
    EXPECT_EQ(decodeJsonValue<InstantQuoteEvent>(settings), event);

    // The request body adds the installation id, which reading ignores.
    const CodingOptions iso { DateForm::iso8601 };
    QJsonObject body = encodeJsonValue(event, iso).toObject();
    // Inserted after encoding because the event has no member for it, so the golden body holds a
    // key that decoding must skip.
    body.insert(u"installation_id", QStringLiteral("0e5f3a1c-7b2d-4c8e-9f10-a1b2c3d4e5f6"));
    const QJsonObject golden = fixture("instant-quote-event-body.json");
    EXPECT_EQ(body, golden);
    EXPECT_EQ(decodeJsonValue<InstantQuoteEvent>(golden, iso), event);
}

TEST(InstantQuoteEventCoding, DecodingRules)
{
    const QJsonObject settings = fixture("instant-quote-event-settings.json");
    // QJsonObject values are copies, so after change edits the three objects, misc has to be put
    // back into payload and payload back into object, or the edits would be lost.
    const auto edited = [&](auto change) {
        QJsonObject object = settings;
        QJsonObject payload = object.value(u"payload").toObject();
        QJsonObject misc = payload.value(u"misc").toObject();
        change(object, payload, misc);
        payload.insert(u"misc", misc);
        object.insert(u"payload", payload);
        return object;
    };

    try {
        // Kept apart from the table below because it also pins the error text, its kind and a
        // coding path naming schema_version.
        decodeJsonValue<InstantQuoteEvent>(edited([](auto &o, auto &, auto &) { o.insert(u"schema_version", 2); }));
        FAIL() << "schema 2 decoded";
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.description(), "Unsupported instant quote event schema");
        EXPECT_EQ(error.kind(), DecodingError::Kind::dataCorrupted);
        EXPECT_TRUE(error.path().contains(u"schema_version"));
    }

    using Edit = std::function<void(QJsonObject &, QJsonObject &, QJsonObject &)>;
    // Each entry removes or corrupts one required member; the generic lambdas convert to Edit's
    // concrete reference parameters.
    const std::pair<const char *, Edit> failing[] = {
        { "no schema version", [](auto &o, auto &, auto &) { o.remove(u"schema_version"); } },
        { "no app build", [](auto &o, auto &, auto &) { o.remove(u"app_build"); } },
        { "bad event id", [](auto &o, auto &, auto &) { o.insert(u"event_id", "not-a-uuid"); } },
        { "null nonce", [](auto &, auto &p, auto &) { p.insert(u"nonce", QJsonValue::Null); } },
        { "price as text", [](auto &, auto &p, auto &) { p.insert(u"price", "390"); } },
        { "no validApplecare", [](auto &, auto &, auto &m) { m.remove(u"validApplecare"); } },
        { "no assumedSpec", [](auto &, auto &, auto &m) { m.remove(u"assumedSpec"); } },
    };
    for (const auto &[name, change] : failing) {
        SCOPED_TRACE(name);
        EXPECT_THROW(decodeJsonValue<InstantQuoteEvent>(edited(change)), DecodingError);
    }

    // Optional members may be missing as well as null.
    const QJsonObject sparse = edited([](auto &, auto &p, auto &m) {
        p.remove(u"serial");
        p.remove(u"gradeHash");
        p.remove(u"gaClientId");
        p.insert(u"selected", QJsonObject {});
        m.remove(u"systemWorks");
    });
    const InstantQuoteEvent event = decodeJsonValue<InstantQuoteEvent>(sparse);
    EXPECT_EQ(event.payload.serial, std::nullopt);
    EXPECT_EQ(event.payload.selected, ORVSelectedComponents {});
    EXPECT_EQ(event.payload.misc.systemWorks, std::nullopt);
}

} // namespace

} // namespace instant_quote_event_coding_test
