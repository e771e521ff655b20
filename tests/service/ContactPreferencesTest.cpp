/*
 * Tests the contact preference types: the snapshot decoded from the service's reply, its
 * per-channel ContactPreferenceOption, the update request, the draft, and normalizedPhoneNumber.
 * Replies are decoded with ISO 8601 dates through the shared wire options. The checks cover
 * placeholders for missing channels, each wire key filling its own channel, lenient defaults for
 * null or absent fields, and whole-reply failure on mistyped values. They also cover round trips
 * in both date forms and which channels an update writes. The phone table fixes which typed
 * numbers become international form and which give nothing.
 */
#include "service/ContactPreferences.h"

#include <gtest/gtest.h>

namespace contact_preferences_test {

using namespace velmorant;

namespace {

using Kind = ContactPreferenceKind;
using Sync = ContactPreferenceSyncStatus;

// ISO 8601 strings, as in the reply; decoding without these options, as the last round trip does,
// covers the other date form.
const CodingOptions wire { DateForm::iso8601 };

ContactPreferencesSnapshot decodeReply(const char *json)
{
    return decodeJson<ContactPreferencesSnapshot>(QByteArray(json), wire);
}

Date at(const char *iso)
{
    // Dereferenced unchecked, so only valid literals may be passed.
    return *iso8601::parse(QString::fromLatin1(iso));
}

TEST(ContactPreferencesSnapshot, MissingChannelsArePlaceholdersTitledByKind)
{
    const struct
    {
        Kind kind;
        const char *title;
    } rows[] = {
        { Kind::emailMarketing, "Email marketing" },
        { Kind::emailTransactional, "Email transactional" },
        { Kind::smsMarketing, "SMS marketing" },
        { Kind::smsTransactional, "SMS transactional" },
        { Kind::whatsAppMarketing, "WhatsApp marketing" },
        { Kind::whatsAppTransactional, "WhatsApp transactional" },
    };
    // A null channel is treated like the absent ones and becomes a placeholder.
    const auto snapshot = decodeReply(R"({"phone_number":"+447700900123","sms_marketing":null})");
    EXPECT_EQ(snapshot.phoneNumber, QStringLiteral("+447700900123"));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.title);
        const ContactPreferenceOption &option = snapshot.option(row.kind);
        // Each missing channel's placeholder is titled by its kind, with an empty address, not
        // subscribed and synced.
        EXPECT_EQ(option, ContactPreferenceOption::placeholder(QString::fromUtf8(row.title)));
        EXPECT_EQ(option.emailAddress, QString());
        EXPECT_FALSE(option.subscribed);
        EXPECT_EQ(option.syncStatus, Sync::synced);
        EXPECT_EQ(title(row.kind), QString::fromUtf8(row.title));
    }
    // An empty reply leaves phoneNumber unset rather than holding an empty string.
    EXPECT_EQ(decodeReply("{}").phoneNumber, std::nullopt);
}

TEST(ContactPreferencesSnapshot, EachWireKeyFillsItsOwnChannel)
{
    const auto snapshot = decodeReply(R"({
        "email_marketing": {"email_address": "a@example.com"},
        "email_transactional": {"email_address": "b@example.com"},
        "sms_marketing": {"email_address": "c@example.com"},
        "sms_transactional": {"email_address": "d@example.com"},
        "whatsapp_marketing": {"email_address": "e@example.com"},
        "whatsapp_transactional": {"email_address": "f@example.com"},
        "whatsApp_marketing": {"email_address": "wrong@example.com"}})");
    const char *expected[] = { "a", "b", "c", "d", "e", "f" };
    for (const Kind kind : allCases<Kind>()) {
        SCOPED_TRACE(wireKey(kind).toStdString());
        // Indexes expected by the kind's integer value, so allCases must list the kinds in enum
        // order 0 to 5, matching the keys above.
        EXPECT_EQ(snapshot.option(kind).emailAddress,
            QString::fromLatin1(expected[static_cast<int>(kind)]) + QStringLiteral("@example.com"));
    }
}

TEST(ContactPreferenceOption, LenientDecodingFillsDefaultsAndStandIns)
{
    struct Row
    {
        const char *json;
        ContactPreferenceOption expected;
    };
    const Date updated = at("2025-03-01T09:00:00Z");
    const Date last = at("2025-02-01T08:00:00Z");
    const QString klaviyo = QStringLiteral("klaviyo");
    // Fields in order: email address, subscribed, updated at, consent timestamp, consent source,
    // last synced at, sync status, sync error. Nulls fall back to an empty address, false, the
    // service's default source and synced. last_updated fills both the consent timestamp and last
    // synced. An updated_at with a +01:00 offset decodes to the same instant as updated. pending
    // alone gives pending, but an explicit sync_status wins over pending.
    const Row rows[] = {
        { R"({"subscribed":true})", { QString(), true, {}, {}, klaviyo, {}, Sync::synced, {} } },
        { R"({"email_address":null,"subscribed":null,"consent_source":null,"sync_status":null})",
            { QString(), false, {}, {}, klaviyo, {}, Sync::synced, {} } },
        { R"({"last_updated":"2025-02-01T08:00:00Z","updated_at":"2025-03-01T10:00:00+01:00"})",
            { QString(), false, updated, last, klaviyo, last, Sync::synced, {} } },
        { R"({"pending":true})", { QString(), false, {}, {}, klaviyo, {}, Sync::pending, {} } },
        { R"({"pending":false,"sync_status":"unavailable"})",
            { QString(), false, {}, {}, klaviyo, {}, Sync::unavailable, {} } },
        { R"({"pending":true,"sync_status":"failed","sync_error":"Rate limited"})",
            { QString(), false, {}, {}, klaviyo, {}, Sync::failed, QStringLiteral("Rate limited") } },
        { R"({"email_address":"a@example.com","subscribed":true,"updated_at":"2025-03-01T09:00:00Z",
              "consent_timestamp":"2025-02-01T08:00:00Z","consent_source":"checkout",
              "last_synced_at":"2025-03-01T09:00:00Z","sync_status":"synced","other":1})",
            { QStringLiteral("a@example.com"), true, updated, last, QStringLiteral("checkout"), updated, Sync::synced,
                {} } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.json);
        EXPECT_EQ(decodeJson<ContactPreferenceOption>(QByteArray(row.json), wire), row.expected);
    }
}

TEST(ContactPreferencesSnapshot, MistypedValuesAndUnknownStatusFailTheWholeReply)
{
    // Each reply has one fault: unknown status text, a string for a boolean, a number for pending,
    // a number where an ISO date is required, free text as a date, an array for an option, or a
    // number for the phone.
    const char *replies[] = {
        R"({"sms_marketing":{"sync_status":"done"}})",
        R"({"sms_marketing":{"subscribed":"yes"}})",
        R"({"sms_marketing":{"pending":1}})",
        R"({"sms_marketing":{"last_updated":762000000}})",
        R"({"sms_marketing":{"updated_at":"yesterday"}})",
        R"({"sms_marketing":[]})",
        R"({"phone_number":447700900123})",
    };
    for (const char *reply : replies) {
        SCOPED_TRACE(reply);
        EXPECT_THROW(decodeReply(reply), DecodingError);
    }
}

TEST(ContactPreferencesSnapshot, RoundTripsInBothDateForms)
{
    ContactPreferencesSnapshot snapshot = decodeReply(R"({"phone_number":"+447700900123"})");
    // The consent source is left empty to show it is omitted from the encoding.
    snapshot.smsMarketing
        = { QStringLiteral("a@example.com"), true, at("2025-03-01T09:00:00Z"), at("2025-02-01T08:00:00Z"), std::nullopt,
              at("2025-03-01T09:05:00Z"), Sync::failed, QStringLiteral("Rate limited") };

    const QJsonValue encoded = encodeJsonValue(snapshot, wire);
    EXPECT_EQ(encoded[u"sms_marketing"].toObject(),
        parseJson(R"({"email_address":"a@example.com","subscribed":true,"updated_at":"2025-03-01T09:00:00Z",
            "consent_timestamp":"2025-02-01T08:00:00Z","last_synced_at":"2025-03-01T09:05:00Z",
            "sync_status":"failed","sync_error":"Rate limited"})")
            .toObject());
    // An untouched channel encodes as its placeholder, whose consent source is its title.
    EXPECT_EQ(encoded[u"email_marketing"].toObject(),
        parseJson(
            R"({"email_address":"","subscribed":false,"consent_source":"Email marketing","sync_status":"synced"})")
            .toObject());

    // An absent consent source comes back as the service's default.
    ContactPreferencesSnapshot expected = snapshot;
    expected.smsMarketing.consentSource = QStringLiteral("klaviyo");
    EXPECT_EQ(decodeJsonValue<ContactPreferencesSnapshot>(encoded, wire), expected);

    // A fractional seconds value must survive the round trip in the default form, which takes no
    // options.
    expected.smsMarketing.updatedAt = Date { 762'000'000.25 };
    EXPECT_EQ(decodeJson<ContactPreferencesSnapshot>(encodeJson(expected)), expected);
}

TEST(ContactPreferencesUpdateRequest, WritesOnlyPresentChannels)
{
    ContactPreferencesUpdateRequest request;
    request.emailAddress = QStringLiteral("ann@example.com");
    request.serialNumber = QStringLiteral("c02xy");
    request.postCode = QStringLiteral("SW1A 1AA");
    // Only channels set through setChannel are written, so the other five stay out of the body;
    // phone_number is absent while unset.
    request.setChannel(Kind::smsMarketing, false);
    EXPECT_EQ(parseJson(encodeJson(request)), parseJson(R"({"email_address":"ann@example.com","serial_number":"c02xy",
        "post_code":"SW1A 1AA","sms_marketing":false})"));

    request.phoneNumber = QStringLiteral("+447700900123");
    // Setting every kind writes all six channels, true only for WhatsApp transactional.
    for (const Kind kind : allCases<Kind>())
        request.setChannel(kind, kind == Kind::whatsAppTransactional);
    EXPECT_EQ(parseJson(encodeJson(request)), parseJson(R"({"email_address":"ann@example.com","serial_number":"c02xy",
        "post_code":"SW1A 1AA","phone_number":"+447700900123","email_marketing":false,"email_transactional":false,
        "sms_marketing":false,"sms_transactional":false,"whatsapp_marketing":false,"whatsapp_transactional":true})"));
}

TEST(ContactPreferencesDraft, ChannelsAreIndependent)
{
    for (const Kind kind : allCases<Kind>()) {
        SCOPED_TRACE(wireKey(kind).toStdString());
        ContactPreferencesDraft draft;
        draft.setValue(kind, true);
        // Setting one kind leaves every other false, so no value is shared between channels.
        for (const Kind other : allCases<Kind>())
            EXPECT_EQ(draft.value(other), other == kind);
    }
}

TEST(NormalizedPhoneNumber, InternationalFormOrNothing)
{
    struct Row
    {
        const char *typed;
        const char *expected; // nullptr when not usable
    };
    // The rows fix these rules. National numbers starting 07, or ten bare digits starting 7,
    // become +44, while 01 and 020 numbers give nothing. 00 becomes +. Spaces, hyphens and
    // parentheses are dropped, but the digit inside (0) is kept. An international number needs +
    // and then 8 to 15 digits, not starting with 0. Dots, tabs, letters, a doubled plus and
    // non-ASCII digits give nothing.
    const Row rows[] = {
        { "07700 900 123", "+447700900123" },
        { " 07700-900123\n", "+447700900123" },
        { "(07700) 900123", "+447700900123" },
        { "7700900123", "+447700900123" },
        { "770090012", nullptr },
        { "77009001234", nullptr },
        { "0044 7700 900123", "+447700900123" },
        { "00 1 415 555 0100", "+14155550100" },
        { "+44 (0)7700 900123", "+4407700900123" },
        { "+1 (415) 555-0100", "+14155550100" },
        { "01632 960123", nullptr },
        { "020 7946 0000", nullptr },
        { "+0447700900123", nullptr },
        { "+1234567", nullptr },
        { "+12345678", "+12345678" },
        { "+123456789012345", "+123456789012345" },
        { "+1234567890123456", nullptr },
        { "+44 7700.900123", nullptr },
        { "+44\t7700900123", nullptr },
        { "+44 7700 9OO123", nullptr },
        { "++447700900123", nullptr },
        { "+\xd9\xa4\xd9\xa4\xd9\xa7\xd9\xa7\xd9\xa0\xd9\xa0\xd9\xa9\xd9\xa0\xd9\xa0", nullptr }, // Arabic-Indic digits
        { "", nullptr },
        { "  \n ", nullptr },
        { "-", nullptr },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed);
        // nullptr rows compare against nullopt, so an unusable number must give no value at all,
        // not an empty string.
        const auto expected = row.expected ? std::optional(QString::fromLatin1(row.expected)) : std::nullopt;
        EXPECT_EQ(normalizedPhoneNumber(QString::fromUtf8(row.typed)), expected);
    }
}

} // namespace

} // namespace contact_preferences_test
