/*
 * Formats order data for display and maps OrderDetails to and from the order lookup's JSON.
 * Address lines, item specifications and the address name all pass text through nonBlank, so
 * absent, empty and whitespace-only values are treated alike and shown trimmed. The payload coding
 * reuses the JsonFields table of OrderDetails but filters out the invoice URL and the check date.
 * formatPounds builds its text by hand from an optional Decimal rather than through a locale.
 */
#include "service/OrderDetails.h"

namespace velmorant {

namespace {

// The trimmed text when it is present and not blank.
std::optional<QString> nonBlank(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Gives "Label: value" only for a non-blank value, so formattedLines drops a missing phone or
// e-mail like any other line; phone " 0123 " gives "Phone: 0123".
std::optional<QString> labelled(const char *label, const std::optional<QString> &text)
{
    if (const auto value = nonBlank(text))
        return QLatin1String(label) + QStringLiteral(": ") + *value;
    return std::nullopt;
}

} // namespace

QString OrderAddress::displayName() const
{
    return nonBlank(name).value_or(QStringLiteral("Unknown"));
}

QStringList OrderAddress::formattedLines() const
{
    QStringList locality;
    // Town, county and postcode share one line, each trimmed and skipped when blank: "Leeds",
    // absent and "LS1 1AA" give "Leeds, LS1 1AA".
    for (const auto *part : { &townCity, &countyState, &postCode }) {
        if (const auto value = nonBlank(*part))
            locality.append(*value);
    }
    // Stays absent when all three parts are blank, so no empty locality line is emitted.
    std::optional<QString> localityLine;
    if (!locality.isEmpty())
        localityLine = locality.join(QStringLiteral(", "));

    QStringList lines;
    // nonBlank runs on every candidate, so blank company or street lines are skipped and the
    // labelled entries, already trimmed, pass through unchanged.
    for (const auto &candidate :
        { company, line1, line2, line3, localityLine, country, labelled("Phone", phone), labelled("Email", email) }) {
        if (const auto value = nonBlank(candidate))
            lines.append(*value);
    }
    return lines;
}

QString OrderItem::id() const
{
    // Only presence is checked, not content: a present but empty recordID still wins over a serial
    // number.
    if (recordID)
        return *recordID;
    if (serialNumber)
        return *serialNumber;
    if (internalSerial)
        return *internalSerial;
    return name;
}

std::vector<std::pair<QString, QString>> OrderItem::specificationLines() const
{
    // Pointers into this item keep the labels in display order, which differs from the member
    // order: warranty and OS come before colour.
    const std::pair<const char *, const std::optional<QString> *> fields[] = {
        { "Processor", &processor },
        { "Graphics", &graphics },
        { "RAM Memory", &memory },
        { "Storage", &storage },
        { "Warranty", &warranty },
        { "OS", &operatingSystem },
        { "Colour", &colour },
        { "Condition", &condition },
        { "Power", &power },
    };
    std::vector<std::pair<QString, QString>> lines;
    for (const auto &[label, field] : fields) {
        if (auto value = nonBlank(*field))
            lines.emplace_back(QString::fromLatin1(label), std::move(*value));
    }
    return lines;
}

namespace {

// Compares keys rather than the field descriptors themselves; every other field of
// JsonFields<OrderDetails> is read and written.
bool inOrderPayload(const auto &field)
{
    using Fields = JsonFields<OrderDetails>;
    return field.key != Fields::invoiceURL.key && field.key != Fields::checkedAt.key;
}

} // namespace

QJsonValue OrderPayloadCoding::encode(const OrderDetails &value, const CodingOptions &options)
{
    JsonWriter out(options);
    writeFields(out, value, [](const auto &field) { return inOrderPayload(field); });
    return out.takeObject();
}

OrderDetails OrderPayloadCoding::decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
{
    // A non-object value is reported at `path` as a type mismatch before any field is read.
    if (!value.isObject())
        json::typeMismatch(QStringLiteral("a keyed object"), value, path);
    const QJsonObject object = value.toObject();
    OrderDetails order;
    readFields(JsonReader(object, options, path), order, [](const auto &field) { return inOrderPayload(field); });
    return order;
}

std::optional<QString> formatPounds(const std::optional<Decimal> &amount)
{
    if (!amount)
        return std::nullopt;
    // Rounds before formatting: 1234.505 becomes "1234.50" because the 0 before the half is even,
    // while 1234.515 becomes "1234.52".
    QString digits = amount->rounded(2, Decimal::Rounding::halfEven).toString(2);
    // The sign is taken off so commas go only among digits, then put back before the pound sign:
    // -1234.5 gives "-£1,234.50".
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    // The whole part is everything before the point; the fraction, point included, is appended
    // unchanged.
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    // Inserts from the right end leftwards so earlier positions stay valid: "1234567" gets commas
    // at 4 then 1, giving "1,234,567"; three digits or fewer get none.
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return (negative ? QStringLiteral("-£") : QStringLiteral("£")) + whole + digits.mid(point);
}

} // namespace velmorant
