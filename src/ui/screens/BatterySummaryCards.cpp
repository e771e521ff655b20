/*
 * Builds the battery summary card and the covered-service banner for BatteryView, and
 * refreshSummary fills both from presentBatterySummary. The build functions must run first,
 * because refreshSummary writes into the member widgets they create. One tint, derived from the
 * health condition, colours the card, the charge symbol, the condition badge and the banner
 * symbol. The banner's visibility is left to the view's isCoveredForBatteryService action.
 */
#include "ui/screens/BatteryView.h"

#include "battery/BatteryStore.h"
#include "ui/screens/BatteryHelpButton.h"
#include "ui/screens/BatteryParts.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace velmorant::ui {

namespace {

// A capsule behind a symbol and a title, both in the tint.
class Badge : public QWidget
{
public:
    // Shared with refreshSummary, which computes the badge ink against the same wash alpha.
    // Changing the value here changes both.
    static constexpr float washOpacity = 0.1f;

    using QWidget::QWidget;
    void setTint(const QColor &tint)
    {
        // Calls update so the wash repaints in the new tint.
        m_tint = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_tint;
        fill.setAlphaF(washOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF shape = QRectF(rect());
        // A radius of half the height makes a capsule at any badge width.
        painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    }

private:
    // The gray default matches the summary's default Tint::gray.
    QColor m_tint = Colours::gray;
};

const QString summaryHelp = QStringLiteral("Maximum capacity compares how much charge your battery can hold now with "
                                           "when it was new. The kernel provides the official battery condition.");

} // namespace

QWidget *BatteryView::buildSummary()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    m_chargeSymbol = new QLabel(content);
    m_chargeSymbol->setObjectName(QStringLiteral("BatteryChargeSymbol"));
    row->addWidget(m_chargeSymbol, 0, Qt::AlignVCenter);

    auto *figures = new QVBoxLayout;
    figures->setSpacing(6);
    auto *chargeLine = new QHBoxLayout;
    chargeLine->setSpacing(10);
    m_chargeText = new QLabel(content);
    m_chargeText->setObjectName(QStringLiteral("BatteryChargeText"));
    Typography::setFont(m_chargeText, TextFace(32, QFont::Bold));
    m_powerSource = ViewStyle::label(QString(), TextStyle::headline, content);
    m_powerSource->setObjectName(QStringLiteral("BatteryPowerSourceText"));
    // Baseline alignment lines up the 32-point charge figure with the smaller headline text.
    chargeLine->addWidget(m_chargeText, 0, Qt::AlignBaseline);
    chargeLine->addWidget(m_powerSource, 0, Qt::AlignBaseline);
    chargeLine->addStretch(1);
    figures->addLayout(chargeLine);

    auto *capacityLine = new QHBoxLayout;
    capacityLine->setSpacing(6);
    m_capacity = BatteryParts::secondaryLabel(QString(), TextStyle::body, content);
    m_capacity->setObjectName(QStringLiteral("BatteryMaximumCapacityText"));
    auto *help = new BatteryHelpButton(summaryHelp, QStringLiteral("About maximum capacity"), content);
    m_cycles = BatteryParts::secondaryLabel(QString(), TextStyle::body, content);
    m_cycles->setObjectName(QStringLiteral("BatteryCyclesText"));
    capacityLine->addWidget(m_capacity);
    capacityLine->addWidget(help);
    capacityLine->addWidget(m_cycles);
    capacityLine->addStretch(1);
    figures->addLayout(capacityLine);
    row->addLayout(figures, 1);

    auto *badge = new Badge(content);
    m_badge = badge;
    m_badge->setObjectName(QStringLiteral("BatteryConditionBadge"));
    auto *badgeRow = new QHBoxLayout(m_badge);
    // These margins pad the symbol and text inside the capsule that paintEvent draws over the
    // whole badge.
    badgeRow->setContentsMargins(14, 7, 14, 7);
    badgeRow->setSpacing(6);
    m_badgeSymbol = new QLabel(m_badge);
    m_badgeText = ViewStyle::label(QString(), TextStyle::callout, QFont::DemiBold, m_badge);
    badgeRow->addWidget(m_badgeSymbol);
    badgeRow->addWidget(m_badgeText);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    // Kept so refreshSummary can set the card's tint and accessible name.
    m_summary = BatteryParts::card(QStringLiteral("BatterySummaryCard"), content, nullptr);
    return m_summary;
}

QWidget *BatteryView::buildBanner()
{
    const QString identifier = QStringLiteral("BatteryCoveredServiceBanner");
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_bannerSymbol = new QLabel(content);
    // A fixed, centred 30-pixel column keeps the text from shifting as the symbol changes.
    m_bannerSymbol->setFixedWidth(30);
    m_bannerSymbol->setAlignment(Qt::AlignCenter);
    row->addWidget(m_bannerSymbol);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(ViewStyle::label(QStringLiteral("Battery service may be covered"), TextStyle::headline, content));
    texts->addWidget(BatteryParts::wrapped(
        BatteryParts::secondaryLabel(QStringLiteral("The kernel recommends battery service and this Mac has active "
                                                    "cover. Contact Velmorant Support to confirm whether a "
                                                    "battery replacement is included."),
            TextStyle::callout, content)));
    row->addLayout(texts, 1);
    QPushButton *contact
        = BatteryParts::named(prominentButton(QStringLiteral("Contact Support"), QString(), content), identifier);
    QPushButton *coverage = BatteryParts::linkButton(QStringLiteral("View Coverage"), identifier, content);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(contact);
    buttons->addWidget(coverage);
    row->addLayout(buttons);
    // The actions are optional callbacks, and a button whose callback is unset does nothing when
    // clicked.
    connect(contact, &QPushButton::clicked, this, [this] {
        if (m_actions.onContactSupport)
            m_actions.onContactSupport();
    });
    connect(coverage, &QPushButton::clicked, this, [this] {
        if (m_actions.onViewCoverage)
            m_actions.onViewCoverage();
    });

    GlassPanel *panel = BatteryParts::card(identifier, content, nullptr);
    panel->setAccessibleName(QStringLiteral("Battery service may be covered"));
    m_banner = panel;
    return panel;
}

void BatteryView::refreshSummary()
{
    // Recomputed from the store on each call, so the result depends only on the current snapshot
    // and health reading.
    const BatterySummaryPresentation summary = presentBatterySummary(m_store->snapshot(), m_store->nativeHealth());
    const QColor tint = tintColour(summary.tint, palette());
    m_summary->setTint(tint);
    m_summary->setAccessibleName(summary.accessibilityLabel);
    SymbolCatalog::apply(m_chargeSymbol, summary.chargeSymbol,
        BatteryParts::symbolSize(Typography::font(TextFace(54, QFont::Normal))), tint);
    m_chargeText->setText(summary.chargeText);
    m_powerSource->setText(summary.powerSourceText);
    m_capacity->setText(summary.maximumCapacityText);
    m_cycles->setText(summary.cyclesText.value_or(QString()));
    m_cycles->setVisible(summary.cyclesText.has_value());
    // The cast holds because buildSummary created m_badge as a Badge.
    static_cast<Badge *>(m_badge)->setTint(tint);
    const QFont badgeFont = Typography::font(TextStyle::callout, QFont::DemiBold);
    // The ink is chosen against the tint blended at washOpacity, the same alpha the badge paints
    // its wash with.
    const QColor badgeInk = readableOnTintedWash(tint, Badge::washOpacity, palette());
    SymbolCatalog::apply(m_badgeSymbol, summary.conditionSymbol, BatteryParts::symbolSize(badgeFont), badgeInk);
    m_badgeText->setText(summary.conditionText);
    ViewStyle::applyColour(m_badgeText, badgeInk);

    // Without a coverage callback the banner stays hidden.
    const bool covered
        = m_actions.isCoveredForBatteryService && m_actions.isCoveredForBatteryService(summary.coverageCondition);
    m_banner->setVisible(covered);
    // The banner symbol uses the same tint as the summary card.
    SymbolCatalog::apply(
        m_bannerSymbol, summary.bannerSymbol, BatteryParts::symbolSize(Typography::font(TextStyle::title2)), tint);
}

} // namespace velmorant::ui
