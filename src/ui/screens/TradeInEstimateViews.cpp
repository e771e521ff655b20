/*
 * Builds two tinted glass panels for the trade-in screen. The first shows the cash and
 * store-credit estimate with a status line, the estimate's age with "Refresh", and "Start
 * Trade-in". The second replaces it when no instant quote can be made, with guidance lines and
 * three buttons. Each panel places its widgets in one QBoxLayout that a RowReflow turns between a
 * row and a stack. On resize, and for the estimate also on each new presentation, the panel sums
 * the unwrapped widths of its parts and compares that sum with the content width. The estimate
 * panel has a second RowReflow for its two figures, and arrange() sets both in one pass. Button
 * clicks are only passed on as the panels' signals.
 */
#include "ui/screens/TradeInEstimateViews.h"

#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/EstimateFigure.h"
#include "ui/shared/FreshnessText.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>

#include <algorithm>

namespace velmorant::ui {

namespace {

// Estimate panel.
constexpr int wideSpacing = 28;
constexpr int narrowSpacing = 18;
constexpr int figureSpacing = 32;
constexpr int stackedFigureSpacing = 10;
constexpr int minimumSpace = 16;
// The divider gets this as its maximum and later its fixed height, so in the row it stays a short
// rule instead of stretching to the row's full height.
constexpr int dividerHeight = 70;
constexpr int freshnessWidth = 240;
// A floor on the width of the estimate panel's two buttons, so "Refresh" and "Start Trade-in" line
// up even when one label is shorter.
constexpr int estimateButtonLabel = 160;
constexpr int estimateSymbolSize = 30;

// Banner.
constexpr int bannerIconFrame = 54;
constexpr int bannerIconSize = 42;
constexpr int bannerButtonSpacing = 12;
constexpr int bannerStackedSpacing = 10;

// A control a size up from the default: `extra` more height.
void enlarge(QPushButton *button, int minimumLabelWidth, int extra)
{
    // The width is the larger of the floor and the size hint, so a long label is never cut. For
    // example, a hint of 120x28 with a floor of 160 and extra 14 gives a minimum of 160x42.
    button->setMinimumWidth(std::max(minimumLabelWidth, button->sizeHint().width()));
    button->setMinimumHeight(button->sizeHint().height() + extra);
}

// The width a label needs to keep its text on one line, with room for the label's rounding.
int textWidth(const QLabel *label)
{
    // If the text measures 100 pixels, the label asks for 102 pixels.
    return label->fontMetrics().boundingRect(label->text()).width() + 2;
}

// A figure with its amount large and selectable.
QWidget *figure(const QString &caption, const QString &identifier, QLabel *&amount, QWidget *parent)
{
    // The amount starts empty and is filled by setPresentation. It goes back through the reference
    // so the panel can set its text and later measure it.
    amount = ViewStyle::label(QString(), TextStyle::largeTitle, QFont::DemiBold, parent);
    amount->setObjectName(QStringLiteral("TradeInEstimateAmount"));
    amount->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return estimateFigure(caption, identifier, amount, parent);
}

// The questioning person in orange on a pale orange disc.
QPixmap bannerIcon()
{
    // The bitmap is drawn at twice the resolution with a device pixel ratio of 2. The 54-unit
    // frame becomes 108 pixels and stays sharp on high-density screens.
    const qreal ratio = 2.0;
    QPixmap pixmap(int(bannerIconFrame * ratio), int(bannerIconFrame * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor disc = Colours::orange;
    // At 0.14 opacity the disc is a faint wash of the same orange as the symbol.
    disc.setAlphaF(0.14f);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(0, 0, bannerIconFrame, bannerIconFrame));
    // The symbol is rendered at 84 pixels and drawn into a 42-unit square, again at ratio 2.
    const QPixmap symbol = ViewStyle::symbolPixmap(
        QStringLiteral("person.crop.circle.badge.questionmark"), int(bannerIconSize * ratio), Colours::orange);
    // With a frame of 54 and a symbol of 42, the inset is 6 on each side, so the symbol sits
    // centred on the disc.
    const qreal inset = (bannerIconFrame - bannerIconSize) / 2.0;
    painter.drawPixmap(QRectF(inset, inset, bannerIconSize, bannerIconSize), symbol, QRectF(symbol.rect()));
    return pixmap;
}

} // namespace

TradeInEstimatePanel::TradeInEstimatePanel(QWidget *parent)
    : GlassPanel(parent)
    , m_spacer(new QSpacerItem(wideSpacing + minimumSpace, 0, QSizePolicy::Expanding, QSizePolicy::Minimum))
{
    setObjectName(QStringLiteral("TradeInEstimatePanel"));
    setTint(Colours::blue);
    // The row is made without a parent and passed to setContent at the end of the constructor.
    auto *row = new QWidget;
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, row);
    m_layout->setContentsMargins(0, 0, 0, 6);
    m_layout->setSpacing(wideSpacing);

    m_valueBlock = new QWidget(row);
    m_valueBlock->setObjectName(QStringLiteral("TradeInEstimateValues"));
    auto *values = new QVBoxLayout(m_valueBlock);
    values->setContentsMargins(0, 0, 0, 0);
    values->setSpacing(10);
    m_heading = new QWidget(m_valueBlock);
    auto *heading = new QHBoxLayout(m_heading);
    heading->setContentsMargins(0, 0, 0, 0);
    heading->setSpacing(10);
    QLabel *symbol = ScreenWidgets::symbolLabel(
        QStringLiteral("sterlingsign.circle.fill"), estimateSymbolSize, estimateSymbolSize, Colours::blue, m_heading);
    symbol->setObjectName(QStringLiteral("TradeInEstimateSymbol"));
    heading->addWidget(symbol, 0, Qt::AlignVCenter);
    heading->addWidget(
        ViewStyle::label(QStringLiteral("Estimate"), TextStyle::headline, m_heading), 0, Qt::AlignVCenter);
    heading->addStretch(1);
    values->addWidget(m_heading);

    // The figures have their own box layout, so their reflow can stack them independently of the
    // main row.
    auto *figures = new QBoxLayout(QBoxLayout::LeftToRight);
    figures->setSpacing(figureSpacing);
    m_cashFigure = figure(QStringLiteral("Cash"), QStringLiteral("TradeInCashEstimate"), m_cash, m_valueBlock);
    m_creditFigure
        = figure(QStringLiteral("Store Credit"), QStringLiteral("TradeInStoreCreditEstimate"), m_credit, m_valueBlock);
    figures->addWidget(m_cashFigure, 0, Qt::AlignTop);
    figures->addWidget(m_creditFigure, 0, Qt::AlignTop);
    auto *figuresSpacer = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    figures->addItem(figuresSpacer);
    values->addLayout(figures);
    // The figures are 32 apart side by side and 10 apart stacked. Their trailing spacer is handed
    // to the reflow with a size of 0.
    m_figuresReflow = RowReflow(figures, figureSpacing, stackedFigureSpacing);
    m_figuresReflow.setSpacer(figuresSpacer, 0);
    // The figures are top-aligned in a row and left-aligned when stacked, so each amount keeps its
    // natural width.
    for (QWidget *part : { m_cashFigure, m_creditFigure })
        m_figuresReflow.setAlignment(part, Qt::AlignTop, Qt::AlignLeft);

    m_status = ViewStyle::label(QString(), TextStyle::body, m_valueBlock);
    m_status->setObjectName(QStringLiteral("TradeInEstimateStatus"));
    m_status->setWordWrap(true);
    ViewStyle::applySecondary(m_status);
    values->addWidget(m_status);

    m_divider = new QFrame(row);
    m_divider->setObjectName(QStringLiteral("TradeInEstimateDivider"));
    m_divider->setFrameShape(QFrame::VLine);
    m_divider->setFrameShadow(QFrame::Plain);
    m_divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
    // This is set before the divider joins the layout, and the fixed height is set after it is
    // added.
    m_divider->setMaximumHeight(dividerHeight);

    m_freshnessBlock = new QWidget(row);
    m_freshnessBlock->setMaximumWidth(freshnessWidth);
    auto *freshness = new QVBoxLayout(m_freshnessBlock);
    freshness->setContentsMargins(0, 0, 0, 0);
    freshness->setSpacing(10);
    m_freshness = new FreshnessText(m_freshnessBlock);
    m_freshness->setObjectName(QStringLiteral("TradeInEstimateFreshness"));
    m_refresh = borderedButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), m_freshnessBlock);
    m_refresh->setObjectName(QStringLiteral("TradeInEstimateRefreshButton"));
    // The description tells this "Refresh" apart from the lock check's "Refresh" for assistive
    // tools.
    m_refresh->setAccessibleDescription(QStringLiteral("Estimate"));
    enlarge(m_refresh, estimateButtonLabel, 0);
    freshness->addWidget(m_freshness);
    freshness->addWidget(m_refresh, 0, Qt::AlignLeft);

    m_start = prominentButton(QStringLiteral("Start Trade-in"), QStringLiteral("arrow.up.right"), row);
    m_start->setObjectName(QStringLiteral("TradeInGetQuoteButton"));
    Typography::setFont(m_start, { TextStyle::title3, QFont::DemiBold });
    // "Start Trade-in" uses a larger font and 14 extra pixels of height, which makes it the
    // panel's largest control.
    enlarge(m_start, estimateButtonLabel, 14);

    m_layout->addWidget(m_valueBlock, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_divider, 0, Qt::AlignVCenter);
    m_layout->addWidget(m_freshnessBlock, 0, Qt::AlignVCenter);
    m_layout->addItem(m_spacer);
    m_layout->addWidget(m_start, 0, Qt::AlignVCenter);
    m_divider->setFixedHeight(dividerHeight);
    // The blocks are 28 apart in a row and 18 apart when stacked.
    m_reflow = RowReflow(m_layout, wideSpacing, narrowSpacing);
    // Stacked, the panel's gap before the button is reduced to the reflow's stacked spacing. In a
    // row, the spacer keeps at least its 44-pixel size.
    m_reflow.setSpacer(m_spacer, wideSpacing + minimumSpace);
    // Stacked, the blocks take the full width so that wrapped lines get the height they need at
    // that width; the button keeps its own size at the leading edge.
    for (QWidget *part : std::initializer_list<QWidget *> { m_valueBlock, m_freshnessBlock })
        m_reflow.setAlignment(part, Qt::AlignVCenter, Qt::Alignment());
    m_reflow.setAlignment(m_start, Qt::AlignVCenter, Qt::AlignLeft);
    setContent(row);

    // Both buttons only forward their clicks. The owner of the panel decides what a refresh or a
    // start does.
    connect(m_refresh, &QPushButton::clicked, this, &TradeInEstimatePanel::refreshClicked);
    connect(m_start, &QPushButton::clicked, this, &TradeInEstimatePanel::startClicked);
}

void TradeInEstimatePanel::setPresentation(const TradeInEstimatePresentation &estimate, Date now, const QTimeZone &zone)
{
    setEstimateFigureAmount(m_cashFigure, m_cash, estimate.cashText);
    setEstimateFigureAmount(m_creditFigure, m_credit, estimate.storeCreditText);
    setTextIfChanged(m_status, estimate.statusText);
    m_freshness->setContent(QStringLiteral("Estimate"), estimate.checkedAt, estimate.isCached, now, zone);
    // New amounts and a new age change wideRowWidth(), so the arrangement is chosen again from the
    // current width.
    arrange(RowReflow::rowWidth(this, width()));
    // arrange() returns early when the main reflow reports no change. The status text may still
    // have changed, so its minimum width is updated here anyway.
    keepStatusOnOneLine();
}

void TradeInEstimatePanel::keepStatusOnOneLine()
{
    // The row was chosen because every part fits unwrapped; stacked, the line wraps.
    m_status->setMinimumWidth(m_reflow.isWide() ? textWidth(m_status) : 0);
}

int TradeInEstimatePanel::figuresRowWidth() const
{
    const auto figureWidth = [](const QWidget *figure, const QLabel *amount) {
        // Each figure takes the larger of its minimum size hint and its amount's one-line width. A
        // 120-wide cash figure and a 140-wide credit figure need 120 + 32 + 140 = 292.
        return std::max(figure->minimumSizeHint().width(), textWidth(amount));
    };
    return figureWidth(m_cashFigure, m_cash) + figureSpacing + figureWidth(m_creditFigure, m_credit);
}

int TradeInEstimatePanel::wideRowWidth() const
{
    // The value block is as wide as its widest line: the heading, the figures side by side, or the
    // unwrapped status.
    const int values = std::max({ m_heading->sizeHint().width(), figuresRowWidth(), textWidth(m_status) });
    const QFontMetrics caption(Typography::font(TextStyle::caption));
    // The freshness line is measured as one caption line height, plus 4, plus the horizontal
    // advance of its text.
    const int freshnessLine = caption.height() + 4 + caption.horizontalAdvance(m_freshness->text());
    // The result is at least the Refresh button's minimum width and at most 240. A 200-pixel line
    // stays 200, while a 300-pixel line is held to 240.
    const int freshness = std::min(freshnessWidth, std::max(m_refresh->minimumWidth(), freshnessLine));
    // The sum is the value block, a gap, the 1-pixel divider, a gap, the freshness block, a gap,
    // the 16-pixel minimum space, a gap, and the button. With values of 300, freshness of 200 and
    // a button of 160, it is 789.
    return values + wideSpacing + 1 + wideSpacing + freshness + wideSpacing + minimumSpace + wideSpacing
        + m_start->minimumWidth();
}

void TradeInEstimatePanel::resizeEvent(QResizeEvent *event)
{
    GlassPanel::resizeEvent(event);
    // The new width comes from the event rather than from a later query, so the choice follows
    // this resize.
    arrange(RowReflow::rowWidth(this, event->size().width()));
}

void TradeInEstimatePanel::arrange(int rowWidth)
{
    // The panel is a row only when every part fits unwrapped.
    const bool wide = wideRowWidth() <= rowWidth;
    // Stacked, the value block spans the row: the figures keep their row while both fit it whole.
    m_figuresReflow.setWide(wide || figuresRowWidth() <= rowWidth);
    // Without a change in arrangement, the divider and the status width are left as they are.
    if (!m_reflow.setWide(wide))
        return;
    // When the panel is stacked, the vertical divider would separate nothing, so it is hidden.
    m_divider->setVisible(wide);
    keepStatusOnOneLine();
}

InstantQuoteUnavailableBanner::InstantQuoteUnavailableBanner(QWidget *parent)
    : GlassPanel(parent)
{
    setObjectName(QStringLiteral("TradeInInstantQuoteUnavailableBanner"));
    setTint(Colours::orange);
    // As in the estimate panel, the content widget is made without a parent and passed to
    // setContent at the end.
    auto *inside = new QWidget;
    auto *column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    auto *icon = new QLabel(inside);
    icon->setObjectName(QStringLiteral("TradeInInstantQuoteUnavailableIcon"));
    icon->setPixmap(bannerIcon());
    icon->setFixedSize(bannerIconFrame, bannerIconFrame);
    // The symbol's name is kept as a dynamic property beside the painted pixmap, so the image
    // still carries the name it was drawn from.
    icon->setProperty("symbolName", QStringLiteral("person.crop.circle.badge.questionmark"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(8);
    QLabel *title = ViewStyle::label(
        QStringLiteral("We couldn't generate an instant quote"), TextStyle::title, QFont::DemiBold, inside);
    title->setObjectName(QStringLiteral("TradeInInstantQuoteUnavailableTitle"));
    title->setWordWrap(true);
    QLabel *detail = ViewStyle::label(QStringLiteral("We're unable to automatically value this device based on its "
                                                     "specification and condition."),
        TextStyle::body, inside);
    detail->setWordWrap(true);
    ViewStyle::applySecondary(detail);
    texts->addWidget(title);
    texts->addWidget(detail);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto *guidance = new QVBoxLayout;
    guidance->setContentsMargins(0, 2, 0, 2);
    guidance->setSpacing(10);
    for (const char *text : { "Double-check your condition is accurate",
             "Choose the highest condition you genuinely believe your Mac is in",
             "Our appraisal team will provide a bespoke quote once your Mac arrives" }) {
        auto *row = new QWidget(inside);
        row->setObjectName(QStringLiteral("InstantQuoteGuidanceRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        QLabel *label = ViewStyle::label(QString::fromUtf8(text), TextStyle::callout, QFont::Medium, row);
        label->setWordWrap(true);
        // The check mark is sized to one line of its label's font and top-aligned, so it stays
        // beside the first line when the text wraps.
        QLabel *check = ScreenWidgets::symbolLabel(QStringLiteral("checkmark.circle"), label->fontMetrics().height(),
            label->fontMetrics().height(), Colours::orange, row);
        line->addWidget(check, 0, Qt::AlignTop);
        line->addWidget(label, 1);
        // The row's accessible name is the guidance text itself.
        row->setAccessibleName(label->text());
        guidance->addWidget(row);
    }
    column->addLayout(guidance);

    auto *buttons = new QWidget(inside);
    m_buttons = new QBoxLayout(QBoxLayout::LeftToRight, buttons);
    m_buttons->setContentsMargins(0, 0, 0, 0);
    m_buttons->setSpacing(bannerButtonSpacing);
    m_refresh = borderedButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), buttons);
    m_refresh->setObjectName(QStringLiteral("TradeInInstantQuoteRefreshButton"));
    m_refresh->setAccessibleDescription(QStringLiteral("Estimate"));
    // The three buttons get 8 extra pixels of height and floors of 128, 180 and 170, so the row
    // keeps a stable rhythm whatever the labels measure.
    enlarge(m_refresh, 128, 8);
    m_review = prominentButton(QStringLiteral("Review Condition"), QStringLiteral("pencil.and.outline"), buttons);
    m_review->setObjectName(QStringLiteral("TradeInReviewConditionButton"));
    enlarge(m_review, 180, 8);
    m_recycle = borderedButton(QStringLiteral("Recycle Device"), QStringLiteral("arrow.up.right"), buttons);
    m_recycle->setObjectName(QStringLiteral("TradeInGetQuoteButton"));
    enlarge(m_recycle, 170, 8);
    // At the leading edge at their natural widths; the space left over trails them.
    for (QPushButton *button : { m_refresh, m_review, m_recycle })
        m_buttons->addWidget(button, 0, Qt::AlignVCenter);
    // The stretch after the buttons holds them at the leading edge in a row.
    m_buttons->addStretch(1);
    m_reflow = RowReflow(m_buttons, bannerButtonSpacing, bannerStackedSpacing);
    for (QPushButton *button : { m_refresh, m_review, m_recycle })
        m_reflow.setAlignment(button, Qt::AlignVCenter, Qt::Alignment());
    column->addWidget(buttons);
    setContent(inside);

    connect(m_refresh, &QPushButton::clicked, this, &InstantQuoteUnavailableBanner::refreshClicked);
    connect(m_review, &QPushButton::clicked, this, &InstantQuoteUnavailableBanner::reviewConditionClicked);
    connect(m_recycle, &QPushButton::clicked, this, &InstantQuoteUnavailableBanner::recycleDeviceClicked);
}

void InstantQuoteUnavailableBanner::setReviewingCondition(bool reviewing)
{
    // While reviewing is true, the button is disabled, which stops a second request until the
    // caller clears the flag.
    m_review->setEnabled(!reviewing);
}

int InstantQuoteUnavailableBanner::wideRowWidth() const
{
    // This is the three minimum widths plus two 12-pixel gaps, which is at least 128 + 180 + 170 +
    // 24 = 502.
    return m_refresh->minimumWidth() + m_review->minimumWidth() + m_recycle->minimumWidth() + 2 * bannerButtonSpacing;
}

void InstantQuoteUnavailableBanner::resizeEvent(QResizeEvent *event)
{
    GlassPanel::resizeEvent(event);
    setWide(wideRowWidth() <= RowReflow::rowWidth(this, event->size().width()));
}

void InstantQuoteUnavailableBanner::setWide(bool wide)
{
    // The size policies change only when the reflow reports a switch, so a resize that keeps the
    // arrangement leaves the buttons as they are.
    if (!m_reflow.setWide(wide))
        return;
    // Stacked, each label spans the width.
    for (QPushButton *button : { m_refresh, m_review, m_recycle })
        button->setSizePolicy(wide ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

} // namespace velmorant::ui
