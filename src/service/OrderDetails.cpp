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
    for (const auto *part : { &townCity, &countyState, &postCode }) {
        if (const auto value = nonBlank(*part))
            locality.append(*value);
    }
    std::optional<QString> localityLine;
    if (!locality.isEmpty())
        localityLine = locality.join(QStringLiteral(", "));

    QStringList lines;
    for (const auto &candidate :
        { company, line1, line2, line3, localityLine, country, labelled("Phone", phone), labelled("Email", email) }) {
        if (const auto value = nonBlank(candidate))
            lines.append(*value);
    }
    return lines;
}

void toJson(JsonWriter &out, const OrderAddress &value)
{
    out.set(u"name", value.name);
    out.set(u"company", value.company);
    out.set(u"line1", value.line1);
    out.set(u"line2", value.line2);
    out.set(u"line3", value.line3);
    out.set(u"townCity", value.townCity);
    out.set(u"countyState", value.countyState);
    out.set(u"postCode", value.postCode);
    out.set(u"country", value.country);
    out.set(u"phone", value.phone);
    out.set(u"email", value.email);
}

void fromJson(const JsonReader &in, OrderAddress &out)
{
    out.name = in.optional<QString>(u"name");
    out.company = in.optional<QString>(u"company");
    out.line1 = in.optional<QString>(u"line1");
    out.line2 = in.optional<QString>(u"line2");
    out.line3 = in.optional<QString>(u"line3");
    out.townCity = in.optional<QString>(u"townCity");
    out.countyState = in.optional<QString>(u"countyState");
    out.postCode = in.optional<QString>(u"postCode");
    out.country = in.optional<QString>(u"country");
    out.phone = in.optional<QString>(u"phone");
    out.email = in.optional<QString>(u"email");
}

QString OrderItem::id() const
{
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

void toJson(JsonWriter &out, const OrderItem &value)
{
    out.set(u"recordID", value.recordID);
    out.set(u"name", value.name);
    out.set(u"processor", value.processor);
    out.set(u"graphics", value.graphics);
    out.set(u"memory", value.memory);
    out.set(u"storage", value.storage);
    out.set(u"colour", value.colour);
    out.set(u"warranty", value.warranty);
    out.set(u"operatingSystem", value.operatingSystem);
    out.set(u"condition", value.condition);
    out.set(u"power", value.power);
    out.set(u"imageURL", value.imageURL);
    out.set(u"priceIncTax", value.priceIncTax);
    out.set(u"priceExTax", value.priceExTax);
    out.set(u"lineTotal", value.lineTotal);
    out.set(u"taxClass", value.taxClass);
    out.set(u"quantity", value.quantity);
    out.set(u"internalSerial", value.internalSerial);
    out.set(u"serialNumber", value.serialNumber);
    out.set(u"warrantyNumber", value.warrantyNumber);
    out.set(u"warrantyExpiry", value.warrantyExpiry);
}

void fromJson(const JsonReader &in, OrderItem &out)
{
    out.recordID = in.optional<QString>(u"recordID");
    out.name = in.required<QString>(u"name");
    out.processor = in.optional<QString>(u"processor");
    out.graphics = in.optional<QString>(u"graphics");
    out.memory = in.optional<QString>(u"memory");
    out.storage = in.optional<QString>(u"storage");
    out.colour = in.optional<QString>(u"colour");
    out.warranty = in.optional<QString>(u"warranty");
    out.operatingSystem = in.optional<QString>(u"operatingSystem");
    out.condition = in.optional<QString>(u"condition");
    out.power = in.optional<QString>(u"power");
    out.imageURL = in.optional<QUrl>(u"imageURL");
    out.priceIncTax = in.optional<Decimal>(u"priceIncTax");
    out.priceExTax = in.optional<Decimal>(u"priceExTax");
    out.lineTotal = in.optional<Decimal>(u"lineTotal");
    out.taxClass = in.optional<QString>(u"taxClass");
    out.quantity = in.optional<int>(u"quantity");
    out.internalSerial = in.optional<QString>(u"internalSerial");
    out.serialNumber = in.optional<QString>(u"serialNumber");
    out.warrantyNumber = in.optional<QString>(u"warrantyNumber");
    out.warrantyExpiry = in.optional<QString>(u"warrantyExpiry");
}

void toJson(JsonWriter &out, const OrderDetails &value)
{
    out.set(u"orderNumber", value.orderNumber);
    out.set(u"orderDate", value.orderDate);
    out.set(u"orderStatus", value.orderStatus);
    out.set(u"total", value.total);
    out.set(u"totalExTax", value.totalExTax);
    out.set(u"totalTax", value.totalTax);
    out.set(u"discount", value.discount);
    out.set(u"deliveryPrice", value.deliveryPrice);
    out.set(u"itemQuantity", value.itemQuantity);
    out.set(u"paymentMethod", value.paymentMethod);
    out.set(u"paymentTimestamp", value.paymentTimestamp);
    out.set(u"canRequestRMA", value.canRequestRMA);
    out.set(u"canBeReturned", value.canBeReturned);
    out.set(u"canBeReturnedDate", value.canBeReturnedDate);
    out.set(u"canCancel", value.canCancel);
    out.set(u"estimatedDeliveryDate", value.estimatedDeliveryDate);
    out.set(u"trackingNumber", value.trackingNumber);
    out.set(u"trackingURL", value.trackingURL);
    out.set(u"invoiceURL", value.invoiceURL);
    out.set(u"shippingMethod", value.shippingMethod);
    out.set(u"billing", value.billing);
    out.set(u"delivery", value.delivery);
    out.set(u"items", value.items);
    out.set(u"checkedAt", value.checkedAt);
}

void decodeOrderPayload(const JsonReader &in, OrderDetails &out)
{
    out.orderNumber = in.required<QString>(u"orderNumber");
    out.orderDate = in.optional<QString>(u"orderDate");
    out.orderStatus = in.optional<QString>(u"orderStatus");
    out.total = in.optional<Decimal>(u"total");
    out.totalExTax = in.optional<Decimal>(u"totalExTax");
    out.totalTax = in.optional<Decimal>(u"totalTax");
    out.discount = in.optional<Decimal>(u"discount");
    out.deliveryPrice = in.optional<Decimal>(u"deliveryPrice");
    out.itemQuantity = in.optional<int>(u"itemQuantity");
    out.paymentMethod = in.optional<QString>(u"paymentMethod");
    out.paymentTimestamp = in.optional<QString>(u"paymentTimestamp");
    out.canRequestRMA = in.required<bool>(u"canRequestRMA");
    out.canBeReturned = in.required<bool>(u"canBeReturned");
    out.canBeReturnedDate = in.optional<QString>(u"canBeReturnedDate");
    out.canCancel = in.required<bool>(u"canCancel");
    out.estimatedDeliveryDate = in.optional<QString>(u"estimatedDeliveryDate");
    out.trackingNumber = in.optional<QString>(u"trackingNumber");
    out.trackingURL = in.optional<QUrl>(u"trackingURL");
    out.shippingMethod = in.optional<QString>(u"shippingMethod");
    out.billing = in.required<OrderAddress>(u"billing");
    out.delivery = in.required<OrderAddress>(u"delivery");
    out.items = in.required<std::vector<OrderItem>>(u"items");
}

void fromJson(const JsonReader &in, OrderDetails &out)
{
    decodeOrderPayload(in, out);
    out.invoiceURL = in.optional<QUrl>(u"invoiceURL");
    out.checkedAt = in.required<Date>(u"checkedAt");
}

std::optional<QString> formatPounds(const std::optional<Decimal> &amount)
{
    if (!amount)
        return std::nullopt;
    QString digits = amount->rounded(2, Decimal::Rounding::halfEven).toString(2);
    const bool negative = digits.startsWith(QLatin1Char('-'));
    if (negative)
        digits.remove(0, 1);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    for (qsizetype at = whole.size() - 3; at > 0; at -= 3)
        whole.insert(at, QLatin1Char(','));
    return (negative ? QStringLiteral("-£") : QStringLiteral("£")) + whole + digits.mid(point);
}

} // namespace velmorant
