// The orders widget over the store: the three branches, the order's blocks at several widths,
// pictures from a loopback server, the links and the section request.
#include "ui/screens/OrdersView.h"
#include "support/FakeFileOpener.h"
#include "support/ui/DashboardFixture.h"
#include "support/ui/SampleLinks.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/screens/OrderItemBlock.h"
#include "ui/shared/DataStateBanner.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/RemoteImageLoader.h"
#include "ui/shared/StateMessage.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <array>
#include <utility>

namespace velmorant::ui {
namespace orders_view_test {

using OrderState = AppDataState<OrderDetails>;

// Shop support links with a fixed review address, so the review button test can compare against a
// known URL.
LinkConfig ordersLinkConfig()
{
    LinkConfig links = test::shopSupportLinks();
    links.reviewURL = QUrl(QStringLiteral("https://reviews.test/shop.test"));
    return links;
}

// Encodes a 240 by 160 solid-colour image as PNG in memory. It serves as the body of every picture
// reply, from both the routed server and the holding server.
QByteArray ordersPng()
{
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(QColor(60, 60, 70));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Answers picture requests only once none has arrived for a while, counting how many it holds
// at once: the most picture requests a client had in flight together. It listens on two ports,
// so the network layer's own limit per host does not cap what it sees.
class HoldingPictureServer : public QObject
{
public:
    HoldingPictureServer()
    {
        // The single-shot timer is restarted by each request read, so answerAll runs only 200 ms
        // after the last request arrives. Until then, every request received stays unanswered.
        m_quiet.setSingleShot(true);
        m_quiet.setInterval(200);
        QObject::connect(&m_quiet, &QTimer::timeout, this, [this] { answerAll(); });
        for (QTcpServer &server : m_servers) {
            // Accepts every pending connection, since several may queue before the signal is
            // handled, and gives each socket its own read handler.
            QObject::connect(&server, &QTcpServer::newConnection, this, [this, &server] {
                while (QTcpSocket *socket = server.nextPendingConnection())
                    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            });
        }
    }
    bool listen()
    {
        // Both servers bind loopback on a port the system picks. all_of stops at the first
        // failure, so false means at least one did not bind.
        return std::all_of(m_servers.begin(), m_servers.end(),
            [](QTcpServer &server) { return server.listen(QHostAddress::LocalHost, 0); });
    }
    QUrl picture(int number) const
    {
        // Even numbers go to the first server and odd ones to the second, each path carrying the
        // number; for example, picture(5) is /p5 on the second server's port.
        return QUrl(QStringLiteral("http://127.0.0.1:%1/p%2").arg(m_servers[number % 2].serverPort()).arg(number));
    }
    // The number of request heads parsed across all sockets.
    int requests = 0;
    // The largest count of requests held without a reply at the same moment.
    int mostAtOnce = 0;

private:
    void read(QTcpSocket *socket)
    {
        // Each socket keeps its own buffer, because a request may arrive in pieces or several may
        // arrive in one read.
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        // GET requests carry no body: each ends with an empty line.
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            // Drops the head with its four terminator bytes, so the next search starts at the
            // following request.
            buffer.remove(0, end + 4);
            ++requests;
            // A socket is pushed once per request, so a connection carrying two requests is
            // answered twice.
            m_held.push_back(socket);
            mostAtOnce = std::max(mostAtOnce, int(m_held.size()));
            m_quiet.start();
        }
    }
    void answerAll()
    {
        const QByteArray body = ordersPng();
        // Taking m_held with exchange empties it before writing, so requests arriving later are
        // counted from zero again. Content-Length lets the client read the body on a connection
        // that stays open.
        for (QTcpSocket *socket : std::exchange(m_held, {}))
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
                + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    // Two listeners, so that pictures spread over two hosts as picture() assigns them.
    std::array<QTcpServer, 2> m_servers;
    QTimer m_quiet;
    // The partial request text of each socket, kept between reads.
    QHash<QTcpSocket *, QByteArray> m_buffers;
    // Sockets with a request still awaiting a reply, one entry per request.
    std::vector<QTcpSocket *> m_held;
};

class OrdersViewTest : public test::DashboardFixture
{
protected:
    void SetUp() override
    {
        DashboardFixture::SetUp();
        // Every route increments pictureRequests, so tests can count the downloads the view made.
        server.route(QStringLiteral("/air"), [this] {
            ++pictureRequests;
            return QHttpServerResponse("image/png", ordersPng());
        });
        server.route(QStringLiteral("/webp"), [this] {
            ++pictureRequests;
            // Serves a WebP file from the test fixtures, so a format other than PNG goes through
            // the image loader.
            QFile fixture(QStringLiteral(VELMORANT_TEST_FIXTURES "/ui/order-picture.webp"));
            fixture.open(QIODevice::ReadOnly);
            return QHttpServerResponse("image/webp", fixture.readAll());
        });
        // Answers 404, so the item that uses this path gets a failed picture load.
        server.route(QStringLiteral("/gone"), [this] {
            ++pictureRequests;
            return QHttpServerResponse(QHttpServerResponse::StatusCode::NotFound);
        });
        // Port 0 lets the system choose one. listen returns 0 when it fails, which the assertion
        // catches.
        port = server.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
    }

    void start(std::shared_ptr<HttpTransport> withTransport = nullptr)
    {
        // The store is prepared through the fixture before the view is built over it. A null
        // transport is the case in which the view asks for no pictures, as
        // AFailedRefreshKeepsTheSavedOrderUnderTheBanner checks.
        launchSample(false);
        view = std::make_unique<OrdersView>(appStore, links, std::move(withTransport));
        view->resize(940, 760);
    }

    // Shown off screen, so that layouts run.
    void showAt(int width)
    {
        // WA_DontShowOnScreen lets the widget be shown, so layouts and geometry are real, without
        // a window appearing.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(width, 900);
        view->show();
        // A row that stacks makes the page taller, which brings the scroll bar: a few passes.
        for (int pass = 0; pass < 10; ++pass)
            QCoreApplication::processEvents();
    }

    QUrl picture(const char *path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(path)); }

    // An item with every specification and price field filled, so each block's grids are complete.
    // The serial decides whether a coverage record matches it.
    OrderItem item(const QString &name, const QString &serial, std::optional<QUrl> image) const
    {
        OrderItem value;
        value.name = name;
        value.serialNumber = serial;
        value.imageURL = std::move(image);
        value.processor = QStringLiteral("Apple M2 8-Core");
        value.graphics = QStringLiteral("10-Core GPU");
        value.memory = QStringLiteral("16GB");
        value.storage = QStringLiteral("512GB SSD");
        value.condition = QStringLiteral("Excellent");
        value.priceExTax = *Decimal::fromString(u"749.17");
        value.lineTotal = *Decimal::fromString(u"899.00");
        value.taxClass = QStringLiteral("Standard");
        value.warrantyExpiry = QStringLiteral("02/11/2026");
        return value;
    }

    OrderDetails order(std::vector<OrderItem> items) const
    {
        OrderDetails value;
        value.orderNumber = QStringLiteral("100234");
        value.orderDate = QStringLiteral("2025-11-02");
        value.total = *Decimal::fromString(u"1798.00");
        value.totalTax = *Decimal::fromString(u"299.66");
        value.deliveryPrice = Decimal(0);
        value.paymentMethod = QStringLiteral("Visa ending 4242");
        value.paymentTimestamp = QStringLiteral("2025-11-02 14:05");
        value.billing.name = QStringLiteral("Ada Lovelace");
        value.billing.line1 = QStringLiteral("1 Analytical Row");
        value.billing.townCity = QStringLiteral("London");
        value.billing.postCode = QStringLiteral("N1 1AA");
        value.billing.phone = QStringLiteral("07700 900123");
        value.billing.email = QStringLiteral("ada@example.com");
        value.items = std::move(items);
        // checkedAt comes from the fixture's clock, so it agrees with the success states built
        // from clock->now().
        value.checkedAt = clock->now();
        return value;
    }

    OrderDetails twoItems() const
    {
        // The first item's serial is the one the coverage records in these tests use, and its
        // picture loads. The second item points at /gone, so its picture fails.
        return order(
            { item(QStringLiteral("MacBook Pro 14-inch (2023)"), QStringLiteral("C02XY1234567"), picture("air")),
                item(QStringLiteral("Magic Keyboard with Touch ID - British English"), QStringLiteral("KB0001"),
                    picture("gone")) });
    }

    void showOrder(const OrderDetails &value, OrderState state)
    {
        // The details are set before the state, and pending events are then processed, so the view
        // has applied both before any assertion.
        appStore->setOrderDetails(value);
        appStore->setOrderState(std::move(state));
        QCoreApplication::processEvents();
    }

    template <typename T = QWidget> T *child(const QString &name) const { return test::namedChild<T>(*view, name); }
    // True only when the named widget is visible within the view, not merely present.
    bool shown(const QString &name) const { return test::shownIn(view->findChild<QWidget *>(name), *view); }
    QString text(const char *name) const { return child<QLabel>(QString::fromLatin1(name))->text(); }
    QList<OrderItemBlock *> blocks() const { return view->findChildren<OrderItemBlock *>(); }
    // The value of a cell in the grid named `grid` of the item block.
    static QString cell(OrderItemBlock *block, const QString &grid, const QString &label)
    {
        // Cells are named "<grid>.<label>". A missing cell returns "(none)", so it shows up as a
        // value mismatch rather than a null dereference.
        QWidget *box = block->findChild<QWidget *>(grid + QLatin1Char('.') + label);
        return box ? box->findChild<QLabel *>(QStringLiteral("OrderCellValue"))->text() : QStringLiteral("(none)");
    }

    QHttpServer server;
    quint16 port = 0;
    int pictureRequests = 0;
    std::shared_ptr<test::FakeFileOpener> opener = std::make_shared<test::FakeFileOpener>();
    std::shared_ptr<const ExternalLinkService> links
        = std::make_shared<const ExternalLinkService>(ordersLinkConfig(), opener);
    std::unique_ptr<OrdersView> view;
};

TEST_F(OrdersViewTest, WithoutAnOrderItOffersRegistrationAndTracking)
{
    start();
    // A fresh store, with no order and an idle state, shows only the no-order panel, with one
    // message titled "No linked order".
    EXPECT_TRUE(shown(QStringLiteral("OrdersNoOrderPanel")));
    EXPECT_FALSE(shown(QStringLiteral("OrdersStateBanner")));
    EXPECT_FALSE(shown(QStringLiteral("OrdersItemsAndSummary")));
    EXPECT_FALSE(shown(QStringLiteral("OrdersAddresses")));
    EXPECT_EQ(test::shownMessageTitles(*view, QString()), QStringList { QStringLiteral("No linked order") });
    test::saveScreenshot(*view, QStringLiteral("orders-no-order"), QSize(940, 640));

    // Register asks the store for the "register" section. Tracking opens the guest order page with
    // campaign parameters through the fake opener, which records the URL instead of launching a
    // browser.
    child<QPushButton>(QStringLiteral("OrdersNoOrderPanel.Register/checkcoverage"))->click();
    EXPECT_EQ(appStore->requestedDashboardSectionID(), std::optional(QStringLiteral("register")));
    child<QPushButton>(QStringLiteral("OrdersNoOrderPanel.Trackinbrowser"))->click();
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0].toString(),
        QStringLiteral(
            "https://shop.test/guest-order-details/?utm_source=velmorant&utm_medium=app&utm_campaign=retention"));
}

TEST_F(OrdersViewTest, WhileTheFirstCheckRunsOnlyTheBannerShows)
{
    start();
    // Loading with no saved order: only the banner shows, titled "Refreshing".
    appStore->setOrderState(OrderState::loading());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(QStringLiteral("OrdersStateBanner")));
    EXPECT_EQ(
        child<DataStateBanner>(QStringLiteral("OrdersStateBanner"))->content()->title, QStringLiteral("Refreshing"));
    EXPECT_FALSE(shown(QStringLiteral("OrdersNoOrderPanel")));
    EXPECT_FALSE(shown(QStringLiteral("OrdersItemsAndSummary")));

    // Once the check comes back empty, the view switches to the no-order panel and hides the
    // banner.
    appStore->setOrderState(OrderState::empty(QStringLiteral("No order matched.")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(QStringLiteral("OrdersNoOrderPanel")));
    EXPECT_FALSE(shown(QStringLiteral("OrdersStateBanner")));
}

TEST_F(OrdersViewTest, AnOrderShowsItsItemsSummaryAndAddresses)
{
    // A real transport, so the item pictures are actually fetched from the loopback server.
    auto transport = std::make_shared<HttpTransport>();
    start(transport);
    CoverageRecord coverage;
    coverage.serialNumber = QStringLiteral("C02XY1234567");
    coverage.servicePlanStatus = QStringLiteral("Active");
    coverage.servicePlan = ServicePlanDetails { QStringLiteral("Active"), QStringLiteral("2025-11-02"),
        QStringLiteral("2030-11-02"), QStringLiteral("Monthly") };
    // The coverage record matches only the first item's serial, so the second item falls back to
    // "No Plan".
    appStore->setCoverageRecord(coverage);
    showOrder(twoItems(), OrderState::success(twoItems(), clock->now()));

    EXPECT_FALSE(shown(QStringLiteral("OrdersNoOrderPanel")));
    EXPECT_FALSE(shown(QStringLiteral("OrdersStateBanner")));
    EXPECT_EQ(text("OrdersSummaryPanel.Order"), QStringLiteral("100234"));
    EXPECT_EQ(text("OrdersSummaryPanel.OrderTotal"), QStringLiteral("£1,798.00"));
    EXPECT_EQ(text("OrdersSummaryPanel.Delivery"), QStringLiteral("£0.00"));
    EXPECT_EQ(child<SymbolTextLabel>(QStringLiteral("OrdersSummaryPanel.PaymentMethod"))->text(),
        QStringLiteral("Visa ending 4242"));
    EXPECT_EQ(text("OrdersSummaryPanel.PaymentDate"), QStringLiteral("2025-11-02 14:05"));
    EXPECT_EQ(text("OrdersBillingPanel.Name"), QStringLiteral("Ada Lovelace"));
    // Billing lines join street, then town and postcode, then phone and email, each of the last
    // two with its label.
    EXPECT_EQ(text("OrdersBillingPanel.Lines"),
        QStringLiteral("1 Analytical Row\nLondon, N1 1AA\nPhone: 07700 900123\nEmail: ada@example.com"));
    // Every field of the delivery address absent: the title, "Unknown" and no lines.
    EXPECT_EQ(text("OrdersDeliveryPanel.Name"), QStringLiteral("Unknown"));
    EXPECT_FALSE(shown(QStringLiteral("OrdersDeliveryPanel.Lines")));

    const QList<OrderItemBlock *> items = blocks();
    ASSERT_EQ(items.size(), 2);
    // The plan end date 2030-11-02 is formatted as "2 Nov 2030".
    EXPECT_EQ(cell(items[0], QStringLiteral("OrderItemDevice"), QStringLiteral("ServicePlanStatus")),
        QStringLiteral("Active"));
    EXPECT_EQ(cell(items[0], QStringLiteral("OrderItemDevice"), QStringLiteral("ServicePlanExpiry")),
        QStringLiteral("2 Nov 2030"));
    EXPECT_EQ(cell(items[1], QStringLiteral("OrderItemDevice"), QStringLiteral("ServicePlanStatus")),
        QStringLiteral("No Plan"));
    EXPECT_EQ(cell(items[1], QStringLiteral("OrderItemPrices"), QStringLiteral("Quantity")), QStringLiteral("1"));
    EXPECT_EQ(
        cell(items[0], QStringLiteral("OrderItemSpecification"), QStringLiteral("RAMMemory")), QStringLiteral("16GB"));

    // Both loads are asynchronous, so this waits until the first picture is shown and the loader
    // reports the /gone URL as failed.
    ASSERT_TRUE(test::processEventsUntil([&] {
        return items[0]->picture()->showsPicture()
            && view->imageLoader()->state(picture("gone")) == RemoteImageLoader::State::failed;
    }));
    // A failed load leaves the second picture box without an image.
    EXPECT_FALSE(items[1]->picture()->showsPicture());

    // At each width the summary keeps its fixed width, level with the items and to their right.
    // Item cards and the address row are wide only above 700 pixels, and the content never exceeds
    // 1040.
    for (const int width : { 1400, 940, 600 }) {
        showAt(width);
        const QString name = QStringLiteral("orders-two-items-%1").arg(width);
        test::saveScreenshot(*view, name, QSize(width, 1400));
        // The width is applied again after the screenshot, so the measurements below come from
        // that width's layout.
        showAt(width);
        auto *summary = child<GlassPanel>(QStringLiteral("OrdersSummaryPanel"));
        auto *itemsPanel = child<GlassPanel>(QStringLiteral("OrdersItemsPanel"));
        EXPECT_EQ(summary->width(), OrdersView::summaryWidth) << width;
        // The summary never goes under the items.
        EXPECT_EQ(summary->y(), itemsPanel->y()) << width;
        EXPECT_GT(summary->x(), itemsPanel->x()) << width;
        EXPECT_EQ(items[0]->card()->isWide(), width > 700) << width;
        EXPECT_EQ(child<OrderAddressRow>(QStringLiteral("OrdersAddresses"))->isWide(), width > 700) << width;
        EXPECT_GE(child<QWidget>(QStringLiteral("OrdersDeliveryPanel"))->height(), 190 + 2 * GlassPanel::defaultPadding)
            << width;
        EXPECT_LE(child(QStringLiteral("OrdersViewContent"))->width(), 1040) << width;
    }
    // Each of the two pictures was fetched once, although the view was laid out again at three
    // widths.
    EXPECT_EQ(pictureRequests, 2);
}

TEST_F(OrdersViewTest, AnItemPictureServedAsWebPShowsInItsBox)
{
    start(std::make_shared<HttpTransport>());
    const OrderDetails value = order(
        { item(QStringLiteral("MacBook Air 13-inch (2024)"), QStringLiteral("C02WEBP00001"), picture("webp")) });
    showOrder(value, OrderState::success(value, clock->now()));
    showAt(940);
    ASSERT_EQ(blocks().size(), 1);
    // Waits until the loader has left both none and loading for this URL. Checking for loaded
    // afterwards makes a decoding failure fail the test rather than time out.
    ASSERT_TRUE(test::processEventsUntil([&] {
        return view->imageLoader()->state(picture("webp")) != RemoteImageLoader::State::loading
            && view->imageLoader()->state(picture("webp")) != RemoteImageLoader::State::none;
    }));
    EXPECT_EQ(view->imageLoader()->state(picture("webp")), RemoteImageLoader::State::loaded);
    EXPECT_TRUE(blocks()[0]->picture()->showsPicture());
    test::saveScreenshot(*view, QStringLiteral("orders-webp-picture"), QSize(940, 900));
    EXPECT_EQ(pictureRequests, 1);
}

TEST_F(OrdersViewTest, AFailedRefreshKeepsTheSavedOrderUnderTheBanner)
{
    start();
    const OrderDetails saved = twoItems();
    // A failure that carries the saved order shows the Offline banner together with the order's
    // blocks, rather than replacing them.
    showOrder(saved, OrderState::failure(AppAPIError(AppAPIError::Case::offline), saved));
    EXPECT_TRUE(shown(QStringLiteral("OrdersStateBanner")));
    const BannerContent banner = *child<DataStateBanner>(QStringLiteral("OrdersStateBanner"))->content();
    EXPECT_EQ(banner.title, QStringLiteral("Offline"));
    // Only the detail's ending is checked, the part that says the saved result is shown.
    EXPECT_TRUE(banner.detail.endsWith(QStringLiteral(" Showing the last saved result.")))
        << banner.detail.toStdString();
    EXPECT_TRUE(shown(QStringLiteral("OrdersItemsAndSummary")));
    EXPECT_EQ(blocks().size(), 2);
    // Without a transport no picture is asked for.
    EXPECT_FALSE(blocks()[0]->picture()->showsPicture());
    test::saveScreenshot(*view, QStringLiteral("orders-failure-over-cached"), QSize(940, 1200));
    EXPECT_EQ(pictureRequests, 0);

    // A success whose third argument is true switches the banner to the offline cache notice.
    showOrder(saved, OrderState::success(saved, clock->now(), true));
    EXPECT_EQ(child<DataStateBanner>(QStringLiteral("OrdersStateBanner"))->content()->title,
        offlineCacheNoticeContent().title);
}

TEST_F(OrdersViewTest, ItemBlocksAreRebuiltOnlyWhenTheItemsChange)
{
    start();
    const OrderDetails first = twoItems();
    showOrder(first, OrderState::success(first, clock->now()));
    // The block pointers are kept, to check later that the same widgets survive an update.
    const QList<OrderItemBlock *> before = blocks();
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(cell(before[0], QStringLiteral("OrderItemDevice"), QStringLiteral("ServicePlanStatus")),
        QStringLiteral("No Plan"));

    CoverageRecord coverage;
    coverage.serialNumber = QStringLiteral("C02XY1234567");
    coverage.servicePlan = ServicePlanDetails { QStringLiteral("Cancelled"), {}, QStringLiteral("2027-01-01"), {} };
    // The coverage changes and the payment method differs, but the items are unchanged.
    appStore->setCoverageRecord(coverage);
    OrderDetails sameItems = first;
    sameItems.paymentMethod = QStringLiteral("PayPal");
    showOrder(sameItems, OrderState::success(sameItems, clock->now()));
    // Identical pointers: the blocks were updated in place, not rebuilt, yet they now show the new
    // plan status and end date.
    EXPECT_EQ(blocks(), before);
    EXPECT_EQ(cell(before[0], QStringLiteral("OrderItemDevice"), QStringLiteral("ServicePlanStatus")),
        QStringLiteral("Cancelled"));
    EXPECT_EQ(cell(before[0], QStringLiteral("OrderItemDevice"), QStringLiteral("ServicePlanExpiry")),
        QStringLiteral("1 Jan 2027"));
    EXPECT_EQ(
        child<SymbolTextLabel>(QStringLiteral("OrdersSummaryPanel.PaymentMethod"))->text(), QStringLiteral("PayPal"));

    OrderDetails oneItem = first;
    oneItem.items.pop_back();
    showOrder(oneItem, OrderState::success(oneItem, clock->now()));
    // Removed blocks are destroyed through deferred deletion, so those events are flushed before
    // counting children.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(blocks().size(), 1);
    // The "OrderItem" widgets are counted as well, so no stale widget of a removed block remains.
    EXPECT_EQ(view->findChildren<QWidget *>(QStringLiteral("OrderItem")).size(), 1);

    OrderDetails none = first;
    none.items.clear();
    // With no items there are no blocks, but the items panel itself stays visible.
    showOrder(none, OrderState::success(none, clock->now()));
    EXPECT_TRUE(blocks().isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("OrdersItemsPanel")));
}

// An order of the most lines a reply may carry shows its first blocks at once and the rest as
// the event loop turns; a saved order with more (from before replies were held to that) shows
// that many and one line for the rest.
TEST_F(OrdersViewTest, AnOrderOfTheMostLinesShowsAndOneWithMoreEndsInACount)
{
    start();
    struct Row
    {
        const char *name;
        std::size_t lines;
        QString more;
    };
    // The first row stops at the limit and shows no count line. The others exceed it by 50 and by
    // 1, checking both the plural and singular wording.
    const Row rows[] = {
        { "the most", OrderDetails::maximumItems, QString() },
        { "50 more", OrderDetails::maximumItems + 50, QStringLiteral("And 50 more items.") },
        { "one more", OrderDetails::maximumItems + 1, QStringLiteral("And 1 more item.") },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<OrderItem> lines;
        for (std::size_t index = 0; index < row.lines; ++index)
            lines.push_back(item(QStringLiteral("Line %1").arg(index + 1), QStringLiteral("S%1").arg(index), {}));
        const OrderDetails large = order(lines);
        showOrder(large, OrderState::success(large, clock->now()));
        // Right after the update, at least one block exists, while the rest are added as the event
        // loop turns.
        EXPECT_GE(blocks().size(), 1);
        EXPECT_TRUE(shown(QStringLiteral("OrdersItemsAndSummary")));
        EXPECT_EQ(text("OrdersSummaryPanel.Order"), QStringLiteral("100234"));
        // Allows up to a minute for the block count to reach the limit. Lines beyond the limit
        // never get a block.
        ASSERT_TRUE(test::processEventsUntil(
            [&] { return std::size_t(blocks().size()) == OrderDetails::maximumItems; }, 60000));
        const QList<QLabel *> names = view->findChildren<QLabel *>(QStringLiteral("OrderItemName"));
        EXPECT_TRUE(std::any_of(
            names.begin(), names.end(), [](QLabel *name) { return name->text() == QStringLiteral("Line 200"); }));
        EXPECT_EQ(shown(QStringLiteral("OrdersMoreItems")), !row.more.isEmpty());
        if (!row.more.isEmpty()) {
            EXPECT_EQ(text("OrdersMoreItems"), row.more);
        }
        // Returns to a two-item order and flushes deferred deletes, so each row starts from a
        // small order.
        showOrder(twoItems(), OrderState::success(twoItems(), clock->now()));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Every line asks for its picture, a few at a time: the server sees no more requests together.
TEST_F(OrdersViewTest, PicturesAreAskedForAFewAtATime)
{
    // The holding server answers nothing until requests stop arriving, so every request the loader
    // has in flight is counted at once.
    HoldingPictureServer host;
    ASSERT_TRUE(host.listen());
    start(std::make_shared<HttpTransport>());
    std::vector<OrderItem> lines;
    // Sixteen lines, alternating between the two ports by index.
    for (int index = 0; index < 16; ++index)
        lines.push_back(
            item(QStringLiteral("Line %1").arg(index), QStringLiteral("S%1").arg(index), host.picture(index)));
    const OrderDetails many = order(lines);
    showOrder(many, OrderState::success(many, clock->now()));

    // Waits until all 16 blocks exist and each shows its picture, which needs every held request
    // to have been answered.
    ASSERT_TRUE(test::processEventsUntil(
        [&] {
            const QList<OrderItemBlock *> shown = blocks();
            return shown.size() == 16 && std::all_of(shown.begin(), shown.end(), [](auto *block) {
                return block->picture()->showsPicture();
            });
        },
        60000));
    // Each line's picture was asked for exactly once.
    EXPECT_EQ(host.requests, 16);
    // The loader never had more requests outstanding together than its stated limit.
    EXPECT_LE(host.mostAtOnce, RemoteImageLoader::maximumLoadsAtOnce);
}

TEST_F(OrdersViewTest, TheReviewButtonOpensTheReviewPage)
{
    start();
    showOrder(twoItems(), OrderState::success(twoItems(), clock->now()));
    // The review button opens the configured review address through the fake opener.
    child<QPushButton>(QStringLiteral("OrdersSummaryPanel.ReviewusonTrustpilot"))->click();
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0], QUrl(QStringLiteral("https://reviews.test/shop.test")));
}

} // namespace orders_view_test
} // namespace velmorant::ui
