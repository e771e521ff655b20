/*
 * Pins how order data is shown and stored. formatPounds rounds amounts to pennies, OrderAddress
 * and OrderItem build display lines from trimmed optional fields, and OrderDetails and
 * RegistrationRequest encode to and decode from JSON. fullOrder builds one order with most fields
 * set. The JSON tests encode it, compare selected keys, and edit the encoded object to show which
 * keys are required and which types are checked. Amounts are Decimal values compared by value.
 */
#include "service/OrderDetails.h"
#include "service/RegistrationResult.h"

#include <gtest/gtest.h>

namespace order_details_test {

using namespace velmorant;

namespace {

// Parses a decimal literal and dereferences the result, so only valid numeric text may be passed.
Decimal decimal(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

TEST(FormatPounds, GroupsThousandsAndRoundsHalvesToEven)
{
    struct Row
    {
        const char *amount; // nullptr for an absent amount
        const char *expected; // nullptr for no text
    };
    // Rounding is to two places, with halves going to the even digit: 0.125 becomes 0.12, 0.135
    // becomes 0.14, and 999.995 rounds up to 1,000.00 because 999.99 ends in an odd digit.
    // Negative amounts put the minus before the pound sign, and -0.001 rounds to zero and loses
    // its sign. An absent amount gives no text.
    const Row rows[] = {
        { "1234.5", "£1,234.50" },
        { "0", "£0.00" },
        { "0.125", "£0.12" },
        { "0.135", "£0.14" },
        { "0.005", "£0.00" },
        { "999.995", "£1,000.00" },
        { "999.985", "£999.98" },
        { "100", "£100.00" },
        { "899.00", "£899.00" },
        { "1234567.891", "£1,234,567.89" },
        { "123456", "£123,456.00" },
        { "-5", "-£5.00" },
        { "-1234.565", "-£1,234.56" },
        { "-0.001", "£0.00" },
        { nullptr, nullptr },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.amount ? row.amount : "absent");
        const auto amount = row.amount ? std::optional(decimal(row.amount)) : std::nullopt;
        const auto expected = row.expected ? std::optional(QString::fromUtf8(row.expected)) : std::nullopt;
        EXPECT_EQ(formatPounds(amount), expected);
    }
}

TEST(OrderAddress, DisplayNameAndLines)
{
    struct Row
    {
        const char *label;
        OrderAddress address;
        QString displayName;
        QStringList lines;
    };
    OrderAddress london;
    london.townCity = QStringLiteral("London");
    london.countyState = QStringLiteral("   ");
    london.postCode = QStringLiteral(" SW1A 1AA ");
    london.country = QStringLiteral("United Kingdom");

    OrderAddress contact;
    contact.name = QStringLiteral("   ");
    contact.phone = QStringLiteral(" \n");
    contact.email = QStringLiteral(" ann@example.com ");

    // Fields are positional here; the empty fifth one is left out of the lines.
    const OrderAddress full { QStringLiteral(" Ann Lee "), QStringLiteral("Lee Ltd"), QStringLiteral("1 High St"),
        QStringLiteral("Flat 2"), QStringLiteral(""), QStringLiteral("Leeds"), QStringLiteral("West Yorkshire"),
        QStringLiteral("LS1 1AA"), QStringLiteral("UK"), QStringLiteral("0113 496 0000"),
        QStringLiteral("ann@example.com") };

    // Fields holding only whitespace are dropped and the rest trimmed. Town, county and post code
    // share one line joined by ", ", the country has its own line, and phone and email get "Phone:
    // " and "Email: " prefixes. displayName is the trimmed name, or "Unknown" when it is missing
    // or blank.
    const Row rows[] = {
        { "empty", OrderAddress {}, QStringLiteral("Unknown"), {} },
        { "london", london, QStringLiteral("Unknown"),
            { QStringLiteral("London, SW1A 1AA"), QStringLiteral("United Kingdom") } },
        { "contact", contact, QStringLiteral("Unknown"), { QStringLiteral("Email: ann@example.com") } },
        { "full", full, QStringLiteral("Ann Lee"),
            { QStringLiteral("Lee Ltd"), QStringLiteral("1 High St"), QStringLiteral("Flat 2"),
                QStringLiteral("Leeds, West Yorkshire, LS1 1AA"), QStringLiteral("UK"),
                QStringLiteral("Phone: 0113 496 0000"), QStringLiteral("Email: ann@example.com") } },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(row.address.displayName(), row.displayName);
        EXPECT_EQ(row.address.formattedLines(), row.lines);
    }
}

TEST(OrderItem, IdentityAndSpecificationLines)
{
    // id prefers serialNumber, then internalSerial, then name. A recordID, even an empty one,
    // overrides all three.
    OrderItem item;
    item.name = QStringLiteral("Laptop 14");
    EXPECT_EQ(item.id(), QStringLiteral("Laptop 14"));
    item.internalSerial = QStringLiteral("INT-7");
    EXPECT_EQ(item.id(), QStringLiteral("INT-7"));
    item.serialNumber = QStringLiteral("C02XY");
    EXPECT_EQ(item.id(), QStringLiteral("C02XY"));
    item.recordID = QString();
    EXPECT_EQ(item.id(), QString());

    using Lines = std::vector<std::pair<QString, QString>>;
    // Values are trimmed and blank ones skipped. Labels follow a fixed order, with memory shown as
    // "RAM Memory" and the operating system as "OS".
    item.processor = QStringLiteral("  8-core CPU ");
    item.power = QStringLiteral("  ");
    EXPECT_EQ(item.specificationLines(), (Lines { { QStringLiteral("Processor"), QStringLiteral("8-core CPU") } }));

    item.graphics = QStringLiteral("10-core GPU");
    item.memory = QStringLiteral("16GB");
    item.storage = QStringLiteral("512GB");
    item.warranty = QStringLiteral("12 months");
    item.operatingSystem = QStringLiteral("Latest");
    item.colour = QStringLiteral("Silver");
    item.condition = QStringLiteral("Grade A");
    item.power = QStringLiteral("70W");
    EXPECT_EQ(item.specificationLines(),
        (Lines { { QStringLiteral("Processor"), QStringLiteral("8-core CPU") },
            { QStringLiteral("Graphics"), QStringLiteral("10-core GPU") },
            { QStringLiteral("RAM Memory"), QStringLiteral("16GB") },
            { QStringLiteral("Storage"), QStringLiteral("512GB") },
            { QStringLiteral("Warranty"), QStringLiteral("12 months") },
            { QStringLiteral("OS"), QStringLiteral("Latest") }, { QStringLiteral("Colour"), QStringLiteral("Silver") },
            { QStringLiteral("Condition"), QStringLiteral("Grade A") },
            { QStringLiteral("Power"), QStringLiteral("70W") } }));
}

// One order with most fields set, plus a second item carrying only a name, so the encoding shows
// both a full and a minimal object.
OrderDetails fullOrder()
{
    OrderItem item;
    item.recordID = QStringLiteral("line-1");
    item.name = QStringLiteral("Laptop 14");
    item.processor = QStringLiteral("8-core CPU");
    item.imageURL = QUrl(QStringLiteral("https://shop.example/images/laptop.png"));
    item.priceIncTax = decimal("899.99");
    item.priceExTax = decimal("749.99");
    item.lineTotal = decimal("899.99");
    item.taxClass = QStringLiteral("Standard");
    item.quantity = 1;
    item.serialNumber = QStringLiteral("C02XY1234567");
    item.warrantyExpiry = QStringLiteral("31/01/2026");

    OrderDetails order;
    order.orderNumber = QStringLiteral("100042");
    order.orderDate = QStringLiteral("31/01/2025");
    order.orderStatus = QStringLiteral("Complete");
    order.total = decimal("899.99");
    order.totalExTax = decimal("749.99");
    order.totalTax = decimal("150");
    order.discount = decimal("0");
    order.deliveryPrice = decimal("4.95");
    order.itemQuantity = 1;
    order.paymentMethod = QStringLiteral("Card");
    order.paymentTimestamp = QStringLiteral("2025-01-31 10:00:00");
    order.canRequestRMA = true;
    order.canBeReturned = false;
    order.canBeReturnedDate = QStringLiteral("14/02/2025");
    order.canCancel = false;
    order.estimatedDeliveryDate = QStringLiteral("03/02/2025");
    order.trackingNumber = QStringLiteral("TRK1");
    order.trackingURL = QUrl(QStringLiteral("https://track.example/TRK1?ref=a%20b"));
    order.invoiceURL = QUrl(QStringLiteral("https://shop.example/invoice/100042.pdf"));
    order.shippingMethod = QStringLiteral("Next day");
    order.billing.name = QStringLiteral("Ann Lee");
    order.billing.postCode = QStringLiteral("SW1A 1AA");
    order.delivery.townCity = QStringLiteral("London");
    OrderItem charger;
    charger.name = QStringLiteral("Charger");
    order.items = { item, charger };
    order.checkedAt = Date { 762'000'000 };
    return order;
}

TEST(OrderJson, RoundTripsInBothDateForms)
{
    const OrderDetails order = fullOrder();
    // Default encoding stores checkedAt and amounts as JSON numbers and keeps the tracking URL's
    // percent-encoding. The charger item and the delivery address are written with only their set
    // keys.
    const QJsonValue stored = encodeJsonValue(order);
    EXPECT_EQ(stored[u"checkedAt"], QJsonValue(762'000'000.0));
    EXPECT_EQ(stored[u"total"], QJsonValue(899.99));
    EXPECT_EQ(stored[u"trackingURL"], QJsonValue(QStringLiteral("https://track.example/TRK1?ref=a%20b")));
    EXPECT_EQ(stored[u"items"][1].toObject(), parseJson(R"({"name":"Charger"})").toObject());
    EXPECT_EQ(stored[u"delivery"].toObject(), parseJson(R"({"townCity":"London"})").toObject());
    EXPECT_EQ(decodeJsonValue<OrderDetails>(stored), order);

    // In ISO form checkedAt becomes UTC text and the order still decodes equal.
    const CodingOptions iso { DateForm::iso8601 };
    const QJsonValue wire = encodeJsonValue(order, iso);
    EXPECT_EQ(wire[u"checkedAt"], QJsonValue(QStringLiteral("2025-02-23T10:40:00Z")));
    EXPECT_EQ(decodeJsonValue<OrderDetails>(wire, iso), order);
}

TEST(OrderJson, StrictOnRequiredFieldsLenientOnOptionalOnes)
{
    const QJsonObject base = encodeJsonValue(fullOrder()).toObject();
    struct Row
    {
        const char *label;
        QJsonObject changes; // null values remove the key
        const char *failingPath; // nullptr when the order decodes
    };
    const auto item = [](const char *json) { return QJsonArray { parseJson(json) }; };
    // Removing canCancel, billing, items, checkedAt or an item's name fails with that key's path.
    // A text total, a fractional quantity, a text boolean and a URL with a space in its host fail
    // their type checks. A missing trackingURL decodes as absent, and empty items and empty
    // addresses are accepted.
    const Row rows[] = {
        { "no canCancel", { { "canCancel", QJsonValue() } }, "canCancel" },
        { "no billing", { { "billing", QJsonValue() } }, "billing" },
        { "no items", { { "items", QJsonValue() } }, "items" },
        { "no checkedAt", { { "checkedAt", QJsonValue() } }, "checkedAt" },
        { "item without name", { { "items", item(R"({"recordID":"x"})") } }, "items[0].name" },
        { "text total", { { "total", QStringLiteral("899") } }, "total" },
        { "fractional quantity", { { "itemQuantity", 1.5 } }, "itemQuantity" },
        { "text canCancel", { { "canCancel", QStringLiteral("false") } }, "canCancel" },
        { "invalid tracking link", { { "trackingURL", QStringLiteral("https://exa mple.com/") } }, "trackingURL" },
        { "no trackingURL", { { "trackingURL", QJsonValue() } }, nullptr },
        { "empty items and addresses",
            { { "items", QJsonArray() }, { "billing", QJsonObject() }, { "delivery", QJsonObject() } }, nullptr },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label);
        QJsonObject json = base;
        // Applies the row's edits: a null value deletes the key, and anything else replaces it.
        for (auto it = row.changes.begin(); it != row.changes.end(); ++it) {
            if (it->isNull())
                json.remove(it.key());
            else
                json.insert(it.key(), *it);
        }
        if (!row.failingPath) {
            const OrderDetails order = decodeJsonValue<OrderDetails>(json);
            if (!json.contains(u"trackingURL")) {
                EXPECT_EQ(order.trackingURL, std::nullopt);
            }
            continue;
        }
        // Only the path is checked here, with array indexes in brackets as in items[0].name.
        try {
            decodeJsonValue<OrderDetails>(json);
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError &error) {
            EXPECT_EQ(error.path(), QString::fromUtf8(row.failingPath));
        }
    }
}

// Decimal equality ignores trailing zeros, so 899 and 899.00 are equal both directly and after a
// JSON round trip, while 899.01 is not.
TEST(OrderJson, AmountsCompareByValue)
{
    OrderDetails plain = fullOrder();
    OrderDetails padded = plain;
    plain.total = decimal("899");
    padded.total = decimal("899.00");
    EXPECT_EQ(plain, padded);
    EXPECT_EQ(decodeJson<OrderDetails>(encodeJson(padded)), plain);
    padded.total = decimal("899.01");
    EXPECT_NE(plain, padded);
}

// Keys are snake_case. post_code is omitted while the post code is absent and written once set,
// and the serial is sent as given, in lower case.
TEST(RegistrationRequestJson, PostCodeOnlyWhenPresent)
{
    RegistrationRequest request { QStringLiteral("ann@example.com"), QStringLiteral("c02xy1234567"), std::nullopt };
    EXPECT_EQ(parseJson(encodeJson(request)),
        parseJson(R"({"email_address":"ann@example.com","serial_number":"c02xy1234567"})"));
    request.postCode = QStringLiteral("SW1A 1AA");
    EXPECT_EQ(parseJson(encodeJson(request)),
        parseJson(R"({"email_address":"ann@example.com","serial_number":"c02xy1234567","post_code":"SW1A 1AA"})"));
}

} // namespace

} // namespace order_details_test
