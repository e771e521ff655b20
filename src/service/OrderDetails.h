#pragma once

#include "core/Date.h"
#include "core/Decimal.h"
#include "core/JsonCoding.h"

#include <QString>
#include <QStringList>
#include <QUrl>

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

void toJson(JsonWriter &out, const OrderAddress &value);
void fromJson(const JsonReader &in, OrderAddress &out);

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
    std::optional<int> quantity;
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

void toJson(JsonWriter &out, const OrderItem &value);
void fromJson(const JsonReader &in, OrderItem &out);

// The order through which the owner bought this machine. Amounts are pounds sterling.
struct OrderDetails
{
    QString orderNumber;
    std::optional<QString> orderDate;
    std::optional<QString> orderStatus;
    std::optional<Decimal> total;
    std::optional<Decimal> totalExTax;
    std::optional<Decimal> totalTax;
    std::optional<Decimal> discount;
    std::optional<Decimal> deliveryPrice;
    std::optional<int> itemQuantity;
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

void toJson(JsonWriter &out, const OrderDetails &value);
void fromJson(const JsonReader &in, OrderDetails &out);
// The order as the order lookup sends it: the same keys without "invoiceURL" and "checkedAt",
// which are left as they are.
void decodeOrderPayload(const JsonReader &in, OrderDetails &out);

// "£1,234.50": en_GB pounds with grouping and two decimals, halves rounded to even.
// Empty for an absent amount.
std::optional<QString> formatPounds(const std::optional<Decimal> &amount);

} // namespace velmorant
