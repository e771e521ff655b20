#pragma once

#include "core/AppDataState.h"
#include "service/CoverageRecord.h"
#include "service/OrderDetails.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// What the orders screen reads of the store.
struct OrdersInputs
{
    std::optional<OrderDetails> orderDetails;
    AppDataState<OrderDetails> orderState;
    std::optional<CoverageRecord> coverageRecord; // only for the service-plan cells
};

OrdersInputs ordersInputs(const AppStore &store);

// The block under the header: the load banner alone, the panel without an order, or the order.
enum class OrdersBranch { banner, noOrder, order };

OrdersBranch ordersBranch(const std::optional<OrderDetails> &order, const AppDataState<OrderDetails> &state);

// A label over its value.
struct OrderCell
{
    QString label;
    QString value;

    bool operator==(const OrderCell &) const = default;
};

// The device details of one item.
struct DeviceDetailRow
{
    QString serial;
    QString warrantyExpiry;
    QString servicePlanStatus;
    QString servicePlanExpiry;

    bool operator==(const DeviceDetailRow &) const = default;
};

// The plan of the coverage record only when its serial number is the item's, exactly.
DeviceDetailRow orderDeviceDetails(const OrderItem &item, const std::optional<CoverageRecord> &coverage);

struct OrderSummary
{
    QString orderNumber;
    QString orderDate;
    QString total;
    QString tax;
    QString delivery;
    QString paymentMethod;
    QString paymentDate;

    bool operator==(const OrderSummary &) const = default;
};

OrderSummary orderSummary(const OrderDetails &order);

struct OrderItemPresentation
{
    QString name;
    std::optional<QUrl> imageURL;
    std::vector<OrderCell> specification;
    std::vector<OrderCell> prices; // Price, VAT, Quantity, Subtotal
    std::vector<OrderCell> deviceDetails; // Serial Number, Warranty Expiry, Service Plan Status, Service Plan Expiry

    bool operator==(const OrderItemPresentation &) const = default;
};

std::vector<OrderCell> orderPriceCells(const OrderItem &item);
OrderItemPresentation orderItemPresentation(const OrderItem &item, const std::optional<CoverageRecord> &coverage);

struct OrderAddressPresentation
{
    QString title;
    QString name;
    QStringList lines;

    bool operator==(const OrderAddressPresentation &) const = default;
};

struct OrdersPresentation
{
    OrdersBranch branch = OrdersBranch::noOrder;
    // With an order only.
    OrderSummary summary;
    // The first OrderDetails::maximumItems lines; only an order saved before replies were held to
    // that has more, counted here and shown as one line.
    std::vector<OrderItemPresentation> items;
    std::size_t moreItems = 0;
    OrderAddressPresentation billing;
    OrderAddressPresentation delivery;
};

OrdersPresentation presentOrders(const OrdersInputs &inputs);
// The line under the shown items of an order with more: "And 3 more items."
QString moreOrderItemsText(std::size_t count);

} // namespace velmorant::ui
