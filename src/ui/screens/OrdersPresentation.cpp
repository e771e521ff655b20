/*
 * Turns the store's order data into display strings for the orders screen. ordersInputs copies
 * three store values; presentOrders picks the branch from them and, only when an order is held,
 * fills the summary, at most OrderDetails::maximumItems item presentations and both address
 * blocks. Absent values become "Unknown". Each item's service-plan cells come from the coverage
 * record only when that record's serial number equals the item's.
 */
#include "ui/screens/OrdersPresentation.h"

#include "store/AppStore.h"
#include "ui/shared/StatusPresentation.h"

#include <algorithm>

namespace velmorant::ui {

namespace {

QString orderPoundsText(const std::optional<Decimal> &amount)
{
    // Any amount that formatPounds gives no text for is shown as "Unknown".
    return formatPounds(amount).value_or(QStringLiteral("Unknown"));
}

} // namespace

OrdersInputs ordersInputs(const AppStore &store)
{
    return { store.orderDetails(), store.orderState(), store.coverageRecord() };
}

OrdersBranch ordersBranch(const std::optional<OrderDetails> &order, const AppDataState<OrderDetails> &state)
{
    using State = AppDataState<OrderDetails>;
    // A held order wins even while a reload is loading or has failed, so the order stays on
    // screen.
    if (order)
        return OrdersBranch::order;
    // The banner branch is only for loading or failure with no order; every other state, including
    // success or empty without an order, gives noOrder.
    if (state.is<State::Loading>() || state.is<State::Failure>())
        return OrdersBranch::banner;
    return OrdersBranch::noOrder;
}

DeviceDetailRow orderDeviceDetails(const OrderItem &item, const std::optional<CoverageRecord> &coverage)
{
    const QString unknown = QStringLiteral("Unknown");
    DeviceDetailRow row { item.serialNumber.value_or(unknown), item.warrantyExpiry.value_or(unknown),
        QStringLiteral("No Plan"), QStringLiteral("N/A") };
    // The plan cells keep "No Plan" and "N/A" unless all four hold: the item has a serial, a
    // coverage record exists, the two serials are equal and the record carries a service plan.
    if (item.serialNumber && coverage && coverage->serialNumber == *item.serialNumber && coverage->servicePlan) {
        row.servicePlanStatus = planStatusLabel(coverage->servicePlan->status());
        row.servicePlanExpiry = coverage->servicePlan->formattedEndDate();
    }
    return row;
}

OrderSummary orderSummary(const OrderDetails &order)
{
    const QString unknown = QStringLiteral("Unknown");
    // An empty timestamp counts as absent here and shows "Unknown", unlike the other optional
    // texts, where an empty string is shown as it is.
    const bool hasPaymentDate = order.paymentTimestamp && !order.paymentTimestamp->isEmpty();
    return { order.orderNumber, order.orderDate.value_or(unknown), orderPoundsText(order.total),
        orderPoundsText(order.totalTax), orderPoundsText(order.deliveryPrice), order.paymentMethod.value_or(unknown),
        hasPaymentDate ? *order.paymentTimestamp : unknown };
}

std::vector<OrderCell> orderPriceCells(const OrderItem &item)
{
    return {
        { QStringLiteral("Price"), orderPoundsText(item.priceExTax) },
        { QStringLiteral("VAT"), item.taxClass.value_or(QStringLiteral("Unknown")) },
        { QStringLiteral("Quantity"), QString::number(item.quantity.value_or(1)) },
        { QStringLiteral("Subtotal"), orderPoundsText(item.lineTotal) },
    };
}

OrderItemPresentation orderItemPresentation(const OrderItem &item, const std::optional<CoverageRecord> &coverage)
{
    OrderItemPresentation presentation;
    presentation.name = item.name;
    presentation.imageURL = item.imageURL;
    for (const auto &[label, value] : item.specificationLines())
        presentation.specification.push_back({ label, value });
    presentation.prices = orderPriceCells(item);
    const DeviceDetailRow device = orderDeviceDetails(item, coverage);
    presentation.deviceDetails = {
        { QStringLiteral("Serial Number"), device.serial },
        { QStringLiteral("Warranty Expiry"), device.warrantyExpiry },
        { QStringLiteral("Service Plan Status"), device.servicePlanStatus },
        { QStringLiteral("Service Plan Expiry"), device.servicePlanExpiry },
    };
    return presentation;
}

OrdersPresentation presentOrders(const OrdersInputs &inputs)
{
    OrdersPresentation presentation;
    presentation.branch = ordersBranch(inputs.orderDetails, inputs.orderState);
    if (!inputs.orderDetails)
        return presentation;
    const OrderDetails &order = *inputs.orderDetails;
    presentation.summary = orderSummary(order);
    // With, say, 25 items and a limit of 20, shown is 20 and moreItems below becomes 5.
    const std::size_t shown = std::min(order.items.size(), OrderDetails::maximumItems);
    for (std::size_t index = 0; index < shown; ++index)
        presentation.items.push_back(orderItemPresentation(order.items[index], inputs.coverageRecord));
    // Cannot underflow, since shown is never above items.size().
    presentation.moreItems = order.items.size() - shown;
    presentation.billing
        = { QStringLiteral("Billing Details"), order.billing.displayName(), order.billing.formattedLines() };
    presentation.delivery
        = { QStringLiteral("Delivery Details"), order.delivery.displayName(), order.delivery.formattedLines() };
    return presentation;
}

QString moreOrderItemsText(std::size_t count)
{
    // %L1 formats with the locale's digit grouping, so 1200 reads "And 1,200 more items." in an
    // English locale.
    return count == 1 ? QStringLiteral("And 1 more item.") : QStringLiteral("And %L1 more items.").arg(count);
}

} // namespace velmorant::ui
