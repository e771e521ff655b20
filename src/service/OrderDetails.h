#pragma once

#include "core/Date.h"
#include "core/Decimal.h"
#include "core/JsonFields.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace velmorant {

// A billing or delivery address of an order; every field may be absent.
struct OrderAddress
{
    std::optional<QString> name;
    std::optional<QString> company;
    std::optional<QString> line1;
    std::optional<QString> line2;
    std::optional<QString> line3;
    std::optional<QString> townCity;
    std::optional<QString> countyState;
    std::optional<QString> postCode;
    std::optional<QString> country;
    std::optional<QString> phone;
    std::optional<QString> email;

    // The trimmed name, or "Unknown" when it is absent or blank.
    QString displayName() const;
    // Trimmed non-blank lines without the name: company, three street lines, "town, county,
    // postcode", country, "Phone: …", "Email: …".
    QStringList formattedLines() const;

    bool operator==(const OrderAddress &) const = default;
};

template <> struct JsonFields<OrderAddress>
{
    using R = OrderAddress;
    static constexpr std::tuple fields {
        field(u"name", &R::name),
        field(u"company", &R::company),
        field(u"line1", &R::line1),
        field(u"line2", &R::line2),
        field(u"line3", &R::line3),
        field(u"townCity", &R::townCity),
        field(u"countyState", &R::countyState),
        field(u"postCode", &R::postCode),
        field(u"country", &R::country),
        field(u"phone", &R::phone),
        field(u"email", &R::email),
    };
};

// One line of an order.
struct OrderItem
{
    std::optional<QString> recordID;
    QString name;
    std::optional<QString> processor;
    std::optional<QString> graphics;
    std::optional<QString> memory;
    std::optional<QString> storage;
    std::optional<QString> colour;
    std::optional<QString> warranty;
    std::optional<QString> operatingSystem;
    std::optional<QString> condition;
    std::optional<QString> power;
    std::optional<QUrl> imageURL;
    std::optional<Decimal> priceIncTax;
    std::optional<Decimal> priceExTax;
    std::optional<Decimal> lineTotal;
    std::optional<QString> taxClass;
    std::optional<qint64> quantity;
    std::optional<QString> internalSerial;
    std::optional<QString> serialNumber;
    std::optional<QString> warrantyNumber;
    std::optional<QString> warrantyExpiry;

    // The first present of recordID, serialNumber, internalSerial and name, even when empty.
    QString id() const;
    // Label and trimmed value of each non-blank specification field, in display order.
    std::vector<std::pair<QString, QString>> specificationLines() const;

    bool operator==(const OrderItem &) const = default;
};

template <> struct JsonFields<OrderItem>
{
    using R = OrderItem;
    static constexpr std::tuple fields {
        field(u"recordID", &R::recordID),
        field(u"name", &R::name),
        field(u"processor", &R::processor),
        field(u"graphics", &R::graphics),
        field(u"memory", &R::memory),
        field(u"storage", &R::storage),
        field(u"colour", &R::colour),
        field(u"warranty", &R::warranty),
        field(u"operatingSystem", &R::operatingSystem),
        field(u"condition", &R::condition),
        field(u"power", &R::power),
        field(u"imageURL", &R::imageURL),
        field(u"priceIncTax", &R::priceIncTax),
        field(u"priceExTax", &R::priceExTax),
        field(u"lineTotal", &R::lineTotal),
        field(u"taxClass", &R::taxClass),
        field(u"quantity", &R::quantity),
        field(u"internalSerial", &R::internalSerial),
        field(u"serialNumber", &R::serialNumber),
        field(u"warrantyNumber", &R::warrantyNumber),
        field(u"warrantyExpiry", &R::warrantyExpiry),
    };
};

// The order through which the owner bought this machine. Amounts are pounds sterling.
struct OrderDetails
{
    // The most lines an order reply may carry: far above any order of the storefront (a few
    // computers and accessories), low enough that the saved order and the Orders screen stay small.
    static constexpr std::size_t maximumItems = 200;

    QString orderNumber;
    std::optional<QString> orderDate;
    std::optional<QString> orderStatus;
    std::optional<Decimal> total;
    std::optional<Decimal> totalExTax;
    std::optional<Decimal> totalTax;
    std::optional<Decimal> discount;
    std::optional<Decimal> deliveryPrice;
    std::optional<qint64> itemQuantity;
    std::optional<QString> paymentMethod;
    std::optional<QString> paymentTimestamp;
    bool canRequestRMA = false;
    bool canBeReturned = false;
    std::optional<QString> canBeReturnedDate;
    bool canCancel = false;
    std::optional<QString> estimatedDeliveryDate;
    std::optional<QString> trackingNumber;
    std::optional<QUrl> trackingURL;
    std::optional<QUrl> invoiceURL;
    std::optional<QString> shippingMethod;
    OrderAddress billing;
    OrderAddress delivery;
    std::vector<OrderItem> items;
    Date checkedAt;

    bool operator==(const OrderDetails &) const = default;
};

// The order as the order lookup sends it: the same keys without "invoiceURL" and "checkedAt",
// which read as absent and the reference date.
struct OrderPayloadCoding
{
    static QJsonValue encode(const OrderDetails &value, const CodingOptions &options);
    static OrderDetails decode(const QJsonValue &value, const CodingOptions &options, const QString &path);
};

template <> struct JsonFields<OrderDetails>
{
    using R = OrderDetails;
    static constexpr auto invoiceURL = field(u"invoiceURL", &R::invoiceURL);
    static constexpr auto checkedAt = field(u"checkedAt", &R::checkedAt);
    static constexpr std::tuple fields {
        field(u"orderNumber", &R::orderNumber),
        field(u"orderDate", &R::orderDate),
        field(u"orderStatus", &R::orderStatus),
        field(u"total", &R::total),
        field(u"totalExTax", &R::totalExTax),
        field(u"totalTax", &R::totalTax),
        field(u"discount", &R::discount),
        field(u"deliveryPrice", &R::deliveryPrice),
        field(u"itemQuantity", &R::itemQuantity),
        field(u"paymentMethod", &R::paymentMethod),
        field(u"paymentTimestamp", &R::paymentTimestamp),
        field(u"canRequestRMA", &R::canRequestRMA),
        field(u"canBeReturned", &R::canBeReturned),
        field(u"canBeReturnedDate", &R::canBeReturnedDate),
        field(u"canCancel", &R::canCancel),
        field(u"estimatedDeliveryDate", &R::estimatedDeliveryDate),
        field(u"trackingNumber", &R::trackingNumber),
        field(u"trackingURL", &R::trackingURL),
        field(u"shippingMethod", &R::shippingMethod),
        field(u"billing", &R::billing),
        field(u"delivery", &R::delivery),
        field(u"items", &R::items),
        invoiceURL,
        checkedAt,
    };
};

// "£1,234.50": en_GB pounds with grouping and two decimals, halves rounded to even.
// Empty for an absent amount.
std::optional<QString> formatPounds(const std::optional<Decimal> &amount);

} // namespace velmorant
