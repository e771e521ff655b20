/*
 * Builds the orders screen once in the constructor (header, state banner, no-order panel, the
 * items-and-summary row and the address row) and afterwards only changes visibility and texts.
 * Each change to order details, order state or coverage record calls scheduleRefresh; refresh
 * recomputes the presentation from the store and writes texts through setTextIfChanged. Item
 * blocks are rebuilt only when the order's item list differs from the one shown, and are built
 * itemBlocksPerTurn at a time over successive event-loop turns by a zero-interval single-shot
 * timer. OrderAddressRow switches the billing and delivery panels between a row and a stack by its
 * width.
 */
#include "ui/screens/OrdersView.h"

#include "store/AppStore.h"
#include "ui/screens/OrderItemBlock.h"
#include "ui/shared/DataStateBanner.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/RemoteImageLoader.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace velmorant::ui {

namespace {

// Floor height of each address panel's content, so the two panels start from the same height side
// by side or stacked.
constexpr int ordersAddressMinimumHeight = 190;

QVBoxLayout *ordersPanelColumn(GlassPanel *panel, int spacing)
{
    return ScreenWidgets::panelColumn(panel, spacing, Qt::AlignTop);
}

} // namespace

OrderAddressRow::OrderAddressRow(QWidget *billing, QWidget *delivery, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    setObjectName(QStringLiteral("OrdersAddresses"));
    // The panels are created under content(); reparenting makes this row their owner.
    billing->setParent(this);
    delivery->setParent(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // Equal halves side by side, the panels' own heights kept when stacked.
    m_layout->addWidget(billing, 1);
    m_layout->addWidget(delivery, 1);
    m_layout->setAlignment(Qt::AlignTop);
    // The same spacing is passed for both of RowReflow's spacing arguments.
    m_reflow = RowReflow(m_layout, spacing, spacing);
}

void OrderAddressRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Wide once both panels fit at their minimum plus the gap; unscaled that is 2 × 280 + 18 =
    // 578, so 577 stacks them and 578 puts them side by side.
    m_reflow.setWide(event->size().width() >= 2 * Typography::scaled(minimumPanelWidth) + spacing);
}

OrdersView::OrdersView(std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links,
    std::shared_ptr<HttpTransport> transport, QWidget *parent)
    : ScreenScrollView(QStringLiteral("OrdersView"), parent)
    , m_store(std::move(store))
    , m_links(std::move(links))
    , m_images(new RemoteImageLoader(std::move(transport), OrderPictureBox::decodeSize, this))
{
    QVBoxLayout *page = stack();
    page->addWidget(buildHeader());
    // The banner, the no-order panel and the order rows are all in the page at once; refresh
    // decides which of them show.
    m_banner = new DataStateBanner(content());
    m_banner->setObjectName(QStringLiteral("OrdersStateBanner"));
    page->addWidget(m_banner);
    page->addWidget(buildNoOrderPanel());

    m_orderRow = new QWidget(content());
    m_orderRow->setObjectName(QStringLiteral("OrdersItemsAndSummary"));
    auto *row = new QHBoxLayout(m_orderRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(24);
    // The items panel takes stretch 1 and the fixed-width summary 0, so any spare width goes to
    // the items.
    row->addWidget(buildItemsPanel(), 1, Qt::AlignTop);
    row->addWidget(buildSummaryPanel(), 0, Qt::AlignTop);
    page->addWidget(m_orderRow);

    m_billing = buildAddressPanel(QStringLiteral("OrdersBillingPanel"), QStringLiteral("Billing Details"));
    m_delivery = buildAddressPanel(QStringLiteral("OrdersDeliveryPanel"), QStringLiteral("Delivery Details"));
    m_addresses = new OrderAddressRow(m_billing.panel, m_delivery.panel, content());
    page->addWidget(m_addresses);
    page->addStretch(1);

    AppStore *observed = m_store.get();
    // The three store signals whose values ordersInputs reads.
    for (auto changed :
        { &AppStore::orderDetailsChanged, &AppStore::orderStateChanged, &AppStore::coverageRecordChanged })
        connect(observed, changed, this, &OrdersView::scheduleRefresh);
    // Fills texts and visibility at once, so the view never shows its empty labels.
    refresh();
}

OrdersView::~OrdersView() = default;

QWidget *OrdersView::buildHeader()
{
    auto *header = new QWidget(content());
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *title = ViewStyle::label(QStringLiteral("Order"), TextStyle::largeTitle, QFont::DemiBold, header);
    title->setAccessibleName(title->text());
    QLabel *subtitle = ViewStyle::label(
        QStringLiteral("View your Velmorant order information for this device."), TextStyle::title3, header);
    subtitle->setWordWrap(true);
    ViewStyle::applySecondary(subtitle);
    column->addWidget(title);
    column->addWidget(subtitle);
    return header;
}

GlassPanel *OrdersView::buildNoOrderPanel()
{
    const QString block = QStringLiteral("OrdersNoOrderPanel");
    m_noOrderPanel = new GlassPanel(content());
    m_noOrderPanel->setObjectName(block);
    QVBoxLayout *column = ordersPanelColumn(m_noOrderPanel, 14);
    QWidget *inside = m_noOrderPanel->content();
    column->addWidget(new StateMessage({ QStringLiteral("shippingbox"), QStringLiteral("No linked order"),
                                           QStringLiteral("Register this Mac with the order email and postcode to "
                                                          "show order details here.") },
        inside));
    auto *buttons = new QHBoxLayout;
    QPushButton *registerButton
        = prominentButton(QStringLiteral("Register/check coverage"), QStringLiteral("checkmark.seal"), inside);
    setBlockObjectName(registerButton, block);
    QPushButton *track = borderedButton(QStringLiteral("Track in browser"), QStringLiteral("safari"), inside);
    setBlockObjectName(track, block);
    buttons->addWidget(registerButton);
    buttons->addWidget(track);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // The one store write this view makes: a request for the dashboard's register section.
    connect(registerButton, &QPushButton::clicked, this,
        [this] { m_store->setRequestedDashboardSectionID(QStringLiteral("register")); });
    connect(
        track, &QPushButton::clicked, this, [this] { m_links->open(ExternalLinkService::Destination::orderTracking); });
    return m_noOrderPanel;
}

GlassPanel *OrdersView::buildItemsPanel()
{
    auto *panel = new GlassPanel(m_orderRow);
    panel->setObjectName(QStringLiteral("OrdersItemsPanel"));
    m_itemsColumn = ordersPanelColumn(panel, 20);
    m_itemsColumn->addWidget(
        ViewStyle::label(QStringLiteral("Your Items"), TextStyle::title3, QFont::DemiBold, panel->content()));
    // A nested column between the title and the "more items" line, so batches added later still
    // land above that line.
    m_blocksColumn = new QVBoxLayout;
    m_blocksColumn->setSpacing(20);
    m_itemsColumn->addLayout(m_blocksColumn);
    m_moreItems = ViewStyle::label(QString(), TextStyle::body, panel->content());
    m_moreItems->setObjectName(QStringLiteral("OrdersMoreItems"));
    ViewStyle::applySecondary(m_moreItems);
    m_moreItems->hide();
    m_itemsColumn->addWidget(m_moreItems);
    // Each start runs buildNextItemBlocks on a later event-loop turn; starting it while it is
    // active restarts it rather than queuing a second run.
    m_blockBuilder = new QTimer(this);
    m_blockBuilder->setSingleShot(true);
    m_blockBuilder->setInterval(0);
    connect(m_blockBuilder, &QTimer::timeout, this, &OrdersView::buildNextItemBlocks);
    return panel;
}

GlassPanel *OrdersView::buildSummaryPanel()
{
    const QString block = QStringLiteral("OrdersSummaryPanel");
    auto *panel = new GlassPanel(m_orderRow);
    panel->setObjectName(block);
    Typography::setFixedWidth(panel, summaryWidth);
    QVBoxLayout *column = ordersPanelColumn(panel, 16);
    QWidget *inside = panel->content();
    column->addWidget(ViewStyle::label(QStringLiteral("Summary"), TextStyle::title3, QFont::DemiBold, inside));

    // The order of the labels passed here fixes the order of m_summaryValues, which refresh pairs
    // index by index with its values array (order, date, total, VAT, delivery); both must change
    // together.
    const auto rows = [&](std::initializer_list<QString> labels) {
        auto *group = new QVBoxLayout;
        group->setSpacing(10);
        for (const QString &text : labels) {
            auto *line = new QHBoxLayout;
            line->addWidget(ViewStyle::label(text, TextStyle::body, inside), 0, Qt::AlignTop);
            line->addStretch(1);
            QLabel *value = ViewStyle::label(QString(), TextStyle::body, QFont::DemiBold, inside);
            // Object names come from the label without spaces or colons, e.g. "Order Total:" gives
            // "OrdersSummaryPanel.OrderTotal".
            value->setObjectName(
                block + QLatin1Char('.') + QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char(':')));
            value->setAlignment(Qt::AlignRight | Qt::AlignTop);
            value->setWordWrap(true);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
            line->addWidget(value, 0, Qt::AlignTop);
            group->addLayout(line);
            m_summaryValues.push_back(value);
        }
        column->addLayout(group);
    };
    // A secondary-styled caption above its value, used for the two payment fields.
    const auto captioned = [&](const QString &caption, QWidget *value) {
        auto *group = new QVBoxLayout;
        group->setSpacing(6);
        QLabel *label = ViewStyle::label(caption, TextStyle::body, inside);
        ViewStyle::applySecondary(label);
        group->addWidget(label);
        group->addWidget(value);
        column->addLayout(group);
    };

    rows({ QStringLiteral("Order:"), QStringLiteral("Date:") });
    column->addWidget(orderDivider(inside));
    rows({ QStringLiteral("Order Total:"), QStringLiteral("VAT:"), QStringLiteral("Delivery:") });
    column->addWidget(orderDivider(inside));
    m_paymentMethodRow
        = new SymbolTextLabel(QString(), QStringLiteral("creditcard"), TextStyle::body, QFont::Normal, inside);
    m_paymentMethodRow->setObjectName(block + QStringLiteral(".PaymentMethod"));
    m_paymentMethodRow->textLabel()->setWordWrap(true);
    m_paymentMethodRow->textLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    captioned(QStringLiteral("Payment Method:"), m_paymentMethodRow);
    m_paymentDate = ViewStyle::label(QString(), TextStyle::body, inside);
    m_paymentDate->setObjectName(block + QStringLiteral(".PaymentDate"));
    m_paymentDate->setWordWrap(true);
    m_paymentDate->setTextInteractionFlags(Qt::TextSelectableByMouse);
    captioned(QStringLiteral("Payment Date"), m_paymentDate);
    column->addWidget(orderDivider(inside));
    QPushButton *review
        = borderedButton(QStringLiteral("Review us on Trustpilot"), QStringLiteral("star.fill"), inside);
    setBlockObjectName(review, block);
    // Expanding horizontally makes the button fill the fixed-width panel.
    review->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(review);

    connect(
        review, &QPushButton::clicked, this, [this] { m_links->open(ExternalLinkService::Destination::trustpilot); });
    return panel;
}

OrdersView::AddressPanel OrdersView::buildAddressPanel(const QString &identifier, const QString &title)
{
    AddressPanel address;
    address.panel = new GlassPanel(content());
    address.panel->setObjectName(identifier);
    QVBoxLayout *column = ordersPanelColumn(address.panel, 12);
    QWidget *inside = address.panel->content();
    inside->setMinimumHeight(ordersAddressMinimumHeight);
    column->addWidget(ViewStyle::label(title, TextStyle::headline, inside));
    address.name = ViewStyle::label(QString(), TextStyle::body, QFont::Medium, inside);
    address.name->setObjectName(identifier + QStringLiteral(".Name"));
    address.name->setWordWrap(true);
    address.name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address.lines = ViewStyle::label(QString(), TextStyle::callout, inside);
    address.lines->setObjectName(identifier + QStringLiteral(".Lines"));
    address.lines->setWordWrap(true);
    address.lines->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewStyle::applySecondary(address.lines);
    column->addWidget(address.name);
    column->addWidget(address.lines);
    return address;
}

void OrdersView::refresh()
{
    // Kept in a member because buildNextItemBlocks, run later by the timer, builds its blocks from
    // whatever presentation is current then.
    m_presentation = presentOrders(ordersInputs(*m_store));
    const OrdersPresentation &p = m_presentation;

    m_banner->setState(m_store->orderState(), QStringLiteral("No linked order"), true);
    // Shown in the order branch too, so a reload in progress or a failed one can appear above an
    // order already held; never with the no-order panel.
    m_banner->setVisible(p.branch != OrdersBranch::noOrder && m_banner->content().has_value());
    m_noOrderPanel->setVisible(p.branch == OrdersBranch::noOrder);
    const bool hasOrder = p.branch == OrdersBranch::order;
    m_orderRow->setVisible(hasOrder);
    m_addresses->setVisible(hasOrder);
    if (!hasOrder)
        return;

    // The branch is order only when presentOrders saw order details in the store, which is what
    // this dereference relies on.
    const OrderDetails &order = *m_store->orderDetails();
    showItems(order.items);
    // Bounded by both sizes because blocks may still be building; blocks built later take the new
    // presentation when their turn comes.
    for (std::size_t index = 0; index < m_itemBlocks.size() && index < p.items.size(); ++index)
        m_itemBlocks[index]->setContent(p.items[index]);
    m_moreItems->setVisible(p.moreItems > 0);
    if (p.moreItems > 0)
        setTextIfChanged(m_moreItems, moreOrderItemsText(p.moreItems));

    const OrderSummary &summary = p.summary;
    // Five values, matching the five labels created by the two rows calls in buildSummaryPanel.
    const QString values[] = { summary.orderNumber, summary.orderDate, summary.total, summary.tax, summary.delivery };
    for (std::size_t index = 0; index < m_summaryValues.size(); ++index)
        setTextIfChanged(m_summaryValues[index], values[index]);
    // SymbolTextLabel is not a QLabel, so the unchanged-text check is done here by hand.
    if (m_paymentMethodRow->text() != summary.paymentMethod)
        m_paymentMethodRow->setText(summary.paymentMethod);
    setTextIfChanged(m_paymentDate, summary.paymentDate);

    showAddress(m_billing, p.billing);
    showAddress(m_delivery, p.delivery);
}

void OrdersView::showItems(const std::vector<OrderItem> &items)
{
    // Leaving the order branch makes the next timed build find an empty presentation and stop;
    // when the same items return, only the remaining blocks are started again.
    if (items == m_shownItems) {
        // Blocks left to build while the order was away.
        if (m_itemBlocks.size() < m_presentation.items.size())
            m_blockBuilder->start();
        return;
    }
    // Deleting a batch deletes its blocks and dividers with it, which leaves every pointer in
    // m_itemBlocks dangling, hence the clear.
    for (QWidget *batch : m_itemBatches)
        delete batch;
    m_itemBatches.clear();
    m_itemBlocks.clear();
    m_shownItems = items;
    // The first batch is built at once so the top blocks appear in this refresh; the rest follow
    // on the timer.
    buildNextItemBlocks();
}

// A block per shown item, a few at a time from the top, each from the presentation as it is then.
// Each turn's blocks are built inside one widget that is shown once they are all in it: every
// widget shown inside a visible window lays out all the windows' rows above it again, which for
// a long order made building its blocks one by one cost time in the square of their number.
void OrdersView::buildNextItemBlocks()
{
    const std::vector<OrderItemPresentation> &items = m_presentation.items;
    // With 14 items and 6 built, end is min(14, 12) = 12, so this turn builds items 6 to 11.
    const std::size_t end = std::min(items.size(), m_itemBlocks.size() + itemBlocksPerTurn);
    // Nothing to build when all blocks exist or the presentation holds fewer items, as it does
    // with no order.
    if (m_itemBlocks.size() >= end)
        return;
    auto *batch = new QWidget(m_itemsColumn->parentWidget());
    auto *column = new QVBoxLayout(batch);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_blocksColumn->spacing());
    for (std::size_t index = m_itemBlocks.size(); index < end; ++index) {
        // A divider comes before every block but the very first one, so the first block of a later
        // batch is still set apart from the batch above it.
        if (!m_itemBlocks.empty())
            column->addWidget(orderDivider(batch));
        auto *block = new OrderItemBlock(items[index], m_images, batch);
        column->addWidget(block);
        m_itemBlocks.push_back(block);
    }
    m_blocksColumn->addWidget(batch);
    m_itemBatches.push_back(batch);
    // Keeps rescheduling itself until every shown item has a block.
    if (m_itemBlocks.size() < items.size())
        m_blockBuilder->start();
}

void OrdersView::showAddress(const AddressPanel &panel, const OrderAddressPresentation &address)
{
    setTextIfChanged(panel.name, address.name);
    // All address lines go into one label, one per line; the label is hidden when there are none
    // so no blank gap is left.
    setTextIfChanged(panel.lines, address.lines.join(QLatin1Char('\n')));
    panel.lines->setVisible(!address.lines.isEmpty());
}

} // namespace velmorant::ui
