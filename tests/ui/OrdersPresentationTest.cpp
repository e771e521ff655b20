// The orders screen's branch, summary, item cells and device details from the store's values.
#include "ui/screens/OrdersPresentation.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace orders_presentation_test {
namespace {

using OrderState = AppDataState<OrderDetails>;

// Builds a Decimal from a Latin-1 literal through Decimal::fromString and dereferences the
// optional result directly, so each literal passed here is expected to parse.
Decimal pounds(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// A fully populated order that every summary case starts from. Its money fields trace to the
// expected texts: 1234.5 becomes "£1,234.50" with grouping and two decimals, and a zero delivery
// price becomes "£0.00" rather than "Unknown".
OrderDetails order()
{
    OrderDetails value;
    value.orderNumber = QStringLiteral("100234");
    value.orderDate = QStringLiteral("2024-11-02 14:03");
    value.total = pounds("1234.5");
    value.totalTax = pounds("205.75");
    value.deliveryPrice = Decimal(0);
    value.paymentMethod = QStringLiteral("Card");
    value.paymentTimestamp = QStringLiteral("2024-11-02T14:05:00Z");
    return value;
}

// The serial defaults to C02ABC, the serial the coverage records in the device-detail cases use,
// so other values or nullopt exercise the non-matching paths. Inc-tax 600 and ex-tax 500 differ,
// so the price cells reveal which of the two is shown.
OrderItem item(std::optional<QString> serial = QStringLiteral("C02ABC"))
{
    OrderItem value;
    value.name = QStringLiteral("MacBook Air 13-inch");
    value.serialNumber = std::move(serial);
    value.warrantyExpiry = QStringLiteral("02/11/2025");
    value.priceIncTax = pounds("600");
    value.priceExTax = pounds("500");
    value.lineTotal = pounds("600");
    value.taxClass = QStringLiteral("Standard 20%");
    return value;
}

// The record's own servicePlanStatus is fixed at "Active". In the "expired in capitals" case the
// shown status is still "Expired", so device details take the status from the plan, not from the
// record.
CoverageRecord coverage(const QString &serial, std::optional<ServicePlanDetails> plan)
{
    CoverageRecord value;
    value.serialNumber = serial;
    value.servicePlanStatus = QStringLiteral("Active");
    value.servicePlan = std::move(plan);
    return value;
}

// The end date defaults to an ISO 2027-01-01, which the device details show as "1 Jan 2027".
// Passing nullopt covers a plan without an end date.
ServicePlanDetails plan(const QString &status, std::optional<QString> endDate = QStringLiteral("2027-01-01"))
{
    return { status, QStringLiteral("2025-01-01"), std::move(endDate), QStringLiteral("Monthly") };
}

// With no order on screen, a loading or failed state gives the banner. Idle, empty and even
// success give the no-order panel. Once an order is shown, every listed state gives the order
// branch, including idle.
TEST(OrdersPresentationTest, BranchByOrderAndState)
{
    const AppAPIError offline(AppAPIError::Case::offline);
    const struct
    {
        const char *name;
        bool hasOrder;
        OrderState state;
        OrdersBranch branch;
    } cases[] = {
        { "first check running", false, OrderState::loading(), OrdersBranch::banner },
        { "check failed", false, OrderState::failure(offline), OrdersBranch::banner },
        { "fresh installation", false, OrderState::idle(), OrdersBranch::noOrder },
        { "no order found", false, OrderState::empty(QStringLiteral("No order.")), OrdersBranch::noOrder },
        { "success without an order", false, OrderState::success(order(), Date {}), OrdersBranch::noOrder },
        { "refreshing a saved order", true, OrderState::loading(order()), OrdersBranch::order },
        { "failed over a saved order", true, OrderState::failure(offline, order()), OrdersBranch::order },
        { "order", true, OrderState::success(order(), Date {}), OrdersBranch::order },
        { "order, idle", true, OrderState::idle(), OrdersBranch::order },
    };
    for (const auto &row : cases) {
        // The shown order is chosen by hasOrder, independently of any order the state carries. So
        // "success without an order" checks that the branch follows the shown value, not the
        // state's payload.
        const std::optional<OrderDetails> shown = row.hasOrder ? std::optional(order()) : std::nullopt;
        EXPECT_EQ(ordersBranch(shown, row.state), row.branch) << row.name;
        // presentOrders is given the same order and state with nothing in its third field, and
        // must pick the same branch as ordersBranch.
        EXPECT_EQ(presentOrders({ shown, row.state, std::nullopt }).branch, row.branch) << row.name;
    }
}

TEST(OrdersPresentationTest, SummaryValuesAsStoredOrUnknown)
{
    // Baseline: amounts gain a pound sign, thousands separators and two decimals, while the texts,
    // such as the ISO payment timestamp, pass through unchanged.
    const OrderSummary full = orderSummary(order());
    EXPECT_EQ(full,
        (OrderSummary { QStringLiteral("100234"), QStringLiteral("2024-11-02 14:03"), QStringLiteral("£1,234.50"),
            QStringLiteral("£205.75"), QStringLiteral("£0.00"), QStringLiteral("Card"),
            QStringLiteral("2024-11-02T14:05:00Z") }));

    // Each case changes one field of the baseline order and expects only the matching summary
    // field to differ. An empty string stays empty and an absent optional becomes "Unknown",
    // except for the payment time.
    const struct
    {
        const char *name;
        std::function<void(OrderDetails &)> change;
        OrderSummary expected;
    } cases[] = {
        { "empty order number", [](OrderDetails &o) { o.orderNumber.clear(); },
            [&] {
                OrderSummary s = full;
                // The order number is cleared, never reset, so an empty string is its only missing
                // form here, and the summary keeps it empty.
                s.orderNumber.clear();
                return s;
            }() },
        { "empty order date", [](OrderDetails &o) { o.orderDate = QString(); },
            [&] {
                OrderSummary s = full;
                s.orderDate.clear();
                return s;
            }() },
        { "absent order date", [](OrderDetails &o) { o.orderDate.reset(); },
            [&] {
                OrderSummary s = full;
                // Unlike the empty-string case just above, an absent date is reported as
                // "Unknown".
                s.orderDate = QStringLiteral("Unknown");
                return s;
            }() },
        { "absent amounts",
            [](OrderDetails &o) {
                o.total.reset();
                o.totalTax.reset();
                o.deliveryPrice.reset();
            },
            [&] {
                OrderSummary s = full;
                // Absent amounts all read "Unknown", which keeps them apart from the baseline's
                // zero delivery that reads "£0.00".
                s.total = s.tax = s.delivery = QStringLiteral("Unknown");
                return s;
            }() },
        { "empty payment method", [](OrderDetails &o) { o.paymentMethod = QString(); },
            [&] {
                OrderSummary s = full;
                s.paymentMethod.clear();
                return s;
            }() },
        { "absent payment method", [](OrderDetails &o) { o.paymentMethod.reset(); },
            [&] {
                OrderSummary s = full;
                s.paymentMethod = QStringLiteral("Unknown");
                return s;
            }() },
        { "empty payment time", [](OrderDetails &o) { o.paymentTimestamp = QString(); },
            [&] {
                // For the payment time alone, an empty string is treated like an absent value and
                // reads "Unknown".
                OrderSummary s = full;
                s.paymentDate = QStringLiteral("Unknown");
                return s;
            }() },
        { "absent payment time", [](OrderDetails &o) { o.paymentTimestamp.reset(); },
            [&] {
                OrderSummary s = full;
                s.paymentDate = QStringLiteral("Unknown");
                return s;
            }() },
    };
    for (const auto &row : cases) {
        OrderDetails value = order();
        row.change(value);
        EXPECT_EQ(orderSummary(value), row.expected) << row.name;
    }
}

TEST(OrdersPresentationTest, PriceCellsUseThePriceBeforeTaxTheTaxClassAndOneForNoQuantity)
{
    // Flattens each cell to "label=value", so one comparison checks the labels, the values and
    // their order.
    const auto values = [](const OrderItem &value) {
        QStringList texts;
        for (const OrderCell &cell : orderPriceCells(value))
            texts << cell.label + QLatin1Char('=') + cell.value;
        return texts;
    };
    OrderItem value = item();
    // Price is the ex-tax £500.00, not the inc-tax £600. VAT shows the tax class text rather than
    // an amount. An unset quantity reads 1, and Subtotal is the stored line total.
    EXPECT_EQ(values(value),
        (QStringList { QStringLiteral("Price=£500.00"), QStringLiteral("VAT=Standard 20%"),
            QStringLiteral("Quantity=1"), QStringLiteral("Subtotal=£600.00") }));
    // Quantity 3 is shown as given. The subtotal is not recomputed from price times quantity: with
    // the line total absent it reads "Unknown", like the other absent fields.
    value.quantity = 3;
    value.priceExTax.reset();
    value.taxClass.reset();
    value.lineTotal.reset();
    EXPECT_EQ(values(value),
        (QStringList { QStringLiteral("Price=Unknown"), QStringLiteral("VAT=Unknown"), QStringLiteral("Quantity=3"),
            QStringLiteral("Subtotal=Unknown") }));
}

TEST(OrdersPresentationTest, DeviceDetailsTakeThePlanOnlyForTheSameSerial)
{
    // The plan is used only when the record's serial equals the item's exactly. A different case
    // or a trailing blank counts as another device and gives "No Plan" with "N/A" for the expiry.
    const struct
    {
        const char *name;
        std::optional<QString> itemSerial;
        std::optional<CoverageRecord> record;
        // The four expected texts are the serial, warranty expiry, plan status and plan expiry, in
        // that order.
        DeviceDetailRow expected;
    } cases[] = {
        { "no serial", std::nullopt, coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Active"))),
            { "Unknown", "02/11/2025", "No Plan", "N/A" } },
        { "no record", QStringLiteral("C02ABC"), std::nullopt, { "C02ABC", "02/11/2025", "No Plan", "N/A" } },
        { "other serial", QStringLiteral("C02ABC"), coverage(QStringLiteral("C02XYZ"), plan(QStringLiteral("Active"))),
            { "C02ABC", "02/11/2025", "No Plan", "N/A" } },
        { "serial in other case", QStringLiteral("c02abc"),
            coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Active"))),
            { "c02abc", "02/11/2025", "No Plan", "N/A" } },
        { "serial with a blank", QStringLiteral("C02ABC "),
            coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Active"))),
            { "C02ABC ", "02/11/2025", "No Plan", "N/A" } },
        { "matching, no plan", QStringLiteral("C02ABC"), coverage(QStringLiteral("C02ABC"), std::nullopt),
            { "C02ABC", "02/11/2025", "No Plan", "N/A" } },
        { "active", QStringLiteral("C02ABC"), coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Active"))),
            { "C02ABC", "02/11/2025", "Active", "1 Jan 2027" } },
        { "expired in capitals", QStringLiteral("C02ABC"),
            coverage(QStringLiteral("C02ABC"), plan(QStringLiteral(" EXPIRED "))),
            { "C02ABC", "02/11/2025", "Expired", "1 Jan 2027" } },
        { "inactive", QStringLiteral("C02ABC"), coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Inactive"))),
            { "C02ABC", "02/11/2025", "Expired", "1 Jan 2027" } },
        { "cancel and active", QStringLiteral("C02ABC"),
            coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Cancelled while active"))),
            { "C02ABC", "02/11/2025", "Cancelled", "1 Jan 2027" } },
        { "pending", QStringLiteral("C02ABC"), coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Pending"))),
            { "C02ABC", "02/11/2025", "Unknown", "1 Jan 2027" } },
        { "end date day first", QStringLiteral("C02ABC"),
            coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Active"), QStringLiteral("1/2/2027"))),
            { "C02ABC", "02/11/2025", "Active", "1 Feb 2027" } },
        { "end date free text", QStringLiteral("C02ABC"),
            coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Active"), QStringLiteral("when the lease ends"))),
            { "C02ABC", "02/11/2025", "Active", "when the lease ends" } },
        { "no end date", QStringLiteral("C02ABC"),
            coverage(QStringLiteral("C02ABC"), plan(QStringLiteral("Active"), std::nullopt)),
            { "C02ABC", "02/11/2025", "Active", "Unknown" } },
    };
    // Every row's item comes from item(), so its warranty is always "02/11/2025", passed through
    // as text.
    for (const auto &row : cases)
        EXPECT_EQ(orderDeviceDetails(item(row.itemSerial), row.record), row.expected) << row.name;

    // With neither serial nor warranty nor record, the first two read "Unknown" and the plan cells
    // fall back to "No Plan" and "N/A".
    OrderItem bare = item(std::nullopt);
    bare.warrantyExpiry.reset();
    EXPECT_EQ(orderDeviceDetails(bare, std::nullopt), (DeviceDetailRow { "Unknown", "Unknown", "No Plan", "N/A" }));
}

TEST(OrdersPresentationTest, ItemCellsInOrderAndAddresses)
{
    OrderDetails value = order();
    OrderItem first = item();
    // Specification values are trimmed (" Apple M2 " shows as "Apple M2"), and a memory that is
    // only blanks is left out rather than shown empty.
    first.processor = QStringLiteral(" Apple M2 ");
    first.memory = QStringLiteral("   ");
    first.colour = QStringLiteral("Midnight");
    first.imageURL = QUrl(QStringLiteral("https://shop.test/air.png"));
    // The second item is default-constructed, so it checks the fallback of every cell group at
    // once.
    value.items = { first, OrderItem {} };
    value.billing.name = QStringLiteral(" Ada Lovelace ");
    value.billing.line1 = QStringLiteral("1 Analytical Row");
    value.billing.townCity = QStringLiteral("London");
    value.billing.postCode = QStringLiteral("N1 1AA");

    const OrdersPresentation p = presentOrders({ value, OrderState::idle(), std::nullopt });
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.items[0].name, QStringLiteral("MacBook Air 13-inch"));
    EXPECT_EQ(p.items[0].imageURL, QUrl(QStringLiteral("https://shop.test/air.png")));
    // Only the set fields produce specification cells, here Processor before Colour. The blank
    // memory adds nothing between them.
    EXPECT_EQ(p.items[0].specification,
        (std::vector<OrderCell> { { QStringLiteral("Processor"), QStringLiteral("Apple M2") },
            { QStringLiteral("Colour"), QStringLiteral("Midnight") } }));
    EXPECT_TRUE(p.items[1].specification.empty());
    // The first device cell is the serial, which reads "Unknown" for an item without one.
    EXPECT_EQ(p.items[1].deviceDetails[0], (OrderCell { QStringLiteral("Serial Number"), QStringLiteral("Unknown") }));
    // Quantity is the third price cell, after Price and VAT, and reads 1 for an item that never
    // set it.
    EXPECT_EQ(p.items[1].prices[2], (OrderCell { QStringLiteral("Quantity"), QStringLiteral("1") }));

    // The billing name is trimmed, and town and postcode share one line joined by ", ".
    EXPECT_EQ(p.billing,
        (OrderAddressPresentation { QStringLiteral("Billing Details"), QStringLiteral("Ada Lovelace"),
            { QStringLiteral("1 Analytical Row"), QStringLiteral("London, N1 1AA") } }));
    // An address with every field absent: its title, "Unknown" and no lines.
    EXPECT_EQ(
        p.delivery, (OrderAddressPresentation { QStringLiteral("Delivery Details"), QStringLiteral("Unknown"), {} }));
}

} // namespace
} // namespace orders_presentation_test

} // namespace velmorant::ui
