/*
 * Builds the widget for one order item: a rounded picture box that shows a remotely loaded image
 * or a laptop symbol, a card that sets the picture beside the item name and specification grid,
 * and below it the price and device-detail grids between thin dividers. The grids keep their value
 * labels in cell order, so setContent can later rewrite only the value texts in place without
 * rebuilding any widgets.
 */
#include "ui/screens/OrderItemBlock.h"

#include "ui/shared/AdaptiveGridLayout.h"
#include "ui/shared/RemoteImageLoader.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace velmorant::ui {

namespace {

// Used for both the filled clip path and the outline stroke, so the picture and its border share
// one rounded shape.
constexpr int orderPictureRadius = 12;
constexpr int orderPlaceholderSize = 38;
constexpr int orderCardSpacingWide = 18;
constexpr int orderCardSpacingStacked = 16;

} // namespace

// With no loader or no URL nothing is connected and the placeholder symbol stays. An image the
// loader already holds is taken at once; otherwise the box waits for imageLoaded.
OrderPictureBox::OrderPictureBox(RemoteImageLoader *loader, const std::optional<QUrl> &url, QWidget *parent)
    : QWidget(parent)
    , m_loader(loader)
    , m_url(url)
{
    setObjectName(QStringLiteral("OrderItemPicture"));
    setFixedSize(boxSize);
    setProperty("symbolName", QStringLiteral("laptopcomputer"));
    if (!m_loader || !m_url)
        return;
    connect(m_loader, &RemoteImageLoader::imageLoaded, this, &OrderPictureBox::pictureLoaded);
    if (const std::optional<QImage> picture = m_loader->image(*m_url))
        m_picture = *picture;
}

void OrderPictureBox::pictureLoaded(const QUrl &url)
{
    // The loader signals for every URL it fetches, so any image that is not this box's own is
    // ignored.
    if (!m_loader || url != m_url)
        return;
    if (const std::optional<QImage> picture = m_loader->image(url)) {
        m_picture = *picture;
        update();
    }
}

void OrderPictureBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the edges in by half a pixel puts the 1 px outline on pixel centres so it is drawn
    // crisp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(frame, orderPictureRadius, orderPictureRadius);
    painter.fillPath(shape, palette().color(QPalette::Base));
    // The clip is saved and restored so that it limits only the picture; the outline drawn
    // afterwards is not cut in half by it.
    painter.save();
    painter.setClipPath(shape);
    const QRectF space = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (!m_picture.isNull()) {
        // Fits the whole image inside the inset space, keeping its shape: for example, a 400×200
        // image in an 80×80 space becomes 80×40 and is centred vertically.
        const QSizeF fitted = QSizeF(m_picture.size()).scaled(space.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(space.center());
        painter.drawImage(target, m_picture);
    } else {
        const QPixmap symbol = ViewStyle::symbolPixmap(
            QStringLiteral("laptopcomputer"), orderPlaceholderSize, secondaryColour(palette()));
        // The placeholder keeps a fixed 38 px square centred in the space, whatever the box size.
        QRectF target(QPointF(), QSizeF(orderPlaceholderSize, orderPlaceholderSize));
        target.moveCenter(space.center());
        painter.drawPixmap(target, symbol, QRectF(symbol.rect()));
    }
    painter.restore();
    painter.setPen(QPen(primaryColour(palette(), 0.08), 1));
    painter.drawPath(shape);
}

OrderItemCard::OrderItemCard(QWidget *picture, QWidget *details, QWidget *parent)
    : QWidget(parent)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , m_picture(picture)
{
    setObjectName(QStringLiteral("OrderItemCard"));
    // Reparenting makes the card own both widgets even though the caller created them under
    // another parent.
    picture->setParent(this);
    details->setParent(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(orderCardSpacingWide);
    m_layout->addWidget(picture, 0, Qt::AlignTop | Qt::AlignLeft);
    m_layout->addWidget(details, 1, Qt::AlignTop);
    m_reflow = RowReflow(m_layout, orderCardSpacingWide, orderCardSpacingStacked);
}

void OrderItemCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A width of exactly wideWidth still counts as wide; RowReflow was given both spacings so it
    // can switch between the side-by-side and stacked arrangements.
    m_reflow.setWide(event->size().width() >= wideWidth);
}

QWidget *orderDivider(QWidget *parent)
{
    auto *divider = new QFrame(parent);
    divider->setObjectName(QStringLiteral("OrderDivider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::WindowText, primaryColour(palette, 0.12));
    divider->setPalette(palette);
    // A fixed 1 px height keeps the line from stretching when the column hands out spare space.
    divider->setFixedHeight(1);
    return divider;
}

// The picture box is created first so it can be handed to the card, which takes it over.
OrderItemBlock::OrderItemBlock(const OrderItemPresentation &item, RemoteImageLoader *loader, QWidget *parent)
    : QWidget(parent)
    , m_picture(new OrderPictureBox(loader, item.imageURL, this))
{
    setObjectName(QStringLiteral("OrderItem"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto *details = new QWidget(this);
    auto *detailColumn = new QVBoxLayout(details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(12);
    m_name = ViewStyle::label(item.name, TextStyle::headline, details);
    m_name->setObjectName(QStringLiteral("OrderItemName"));
    m_name->setWordWrap(true);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    detailColumn->addWidget(m_name);
    detailColumn->addWidget(
        buildGrid(item.specification, 150, 12, m_specificationValues, QStringLiteral("OrderItemSpecification")));
    m_card = new OrderItemCard(m_picture, details, this);
    column->addWidget(m_card);

    column->addWidget(orderDivider(this));
    column->addWidget(buildGrid(item.prices, 130, 14, m_priceValues, QStringLiteral("OrderItemPrices")));
    column->addWidget(orderDivider(this));

    auto *device = new QVBoxLayout;
    device->setSpacing(14);
    device->addWidget(ViewStyle::label(QStringLiteral("Device Details"), TextStyle::headline, this));
    device->addWidget(buildGrid(item.deviceDetails, 130, 14, m_deviceValues, QStringLiteral("OrderItemDevice")));
    column->addLayout(device);
}

// Adds one labelled box per cell and appends each value label to values in cell order. Box names
// drop the label's spaces, for example "OrderItemPrices" and "Trade In Value" give
// "OrderItemPrices.TradeInValue".
QWidget *OrderItemBlock::buildGrid(const std::vector<OrderCell> &cells, int minimumColumnWidth, int rowSpacing,
    std::vector<QLabel *> &values, const QString &identifier)
{
    auto *grid = new QWidget(this);
    grid->setObjectName(identifier);
    auto *layout = new AdaptiveGridLayout(minimumColumnWidth, 18, grid);
    layout->setRowSpacing(rowSpacing);
    for (const OrderCell &cell : cells) {
        auto *box = new QWidget(grid);
        box->setObjectName(identifier + QLatin1Char('.') + QString(cell.label).remove(QLatin1Char(' ')));
        auto *stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(3);
        stack->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        QLabel *label = ViewStyle::label(cell.label, TextStyle::caption, box);
        ViewStyle::applySecondary(label);
        QLabel *value = ViewStyle::label(cell.value, TextStyle::body, QFont::Medium, box);
        value->setObjectName(QStringLiteral("OrderCellValue"));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stack->addWidget(label);
        stack->addWidget(value);
        box->setAccessibleName(cell.label);
        layout->addWidget(box);
        values.push_back(value);
    }
    return grid;
}

// Changes only the name and the value texts; cell labels and the number of boxes are fixed from
// construction.
void OrderItemBlock::setContent(const OrderItemPresentation &item)
{
    setTextIfChanged(m_name, item.name);
    const auto apply = [](const std::vector<OrderCell> &cells, const std::vector<QLabel *> &values) {
        // Stops at the shorter list, so extra new cells are dropped and surplus labels keep their
        // old text.
        for (std::size_t index = 0; index < cells.size() && index < values.size(); ++index)
            setTextIfChanged(values[index], cells[index].value);
    };
    apply(item.specification, m_specificationValues);
    apply(item.prices, m_priceValues);
    apply(item.deviceDetails, m_deviceValues);
}

} // namespace velmorant::ui
