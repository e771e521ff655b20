/*
 * Builds a glass call-to-action banner: a shield badge and two wrapped lines of text on the left,
 * then a spacer, then a pill button that runs the stored action. The row sits in a QBoxLayout
 * handed to a RowReflow. Each resize compares the width the row needs on one line with the space
 * available, and switches the reflow between its wide and narrow arrangements.
 */
#include "ui/shared/ServicePlanCTABanner.h"

#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSpacerItem>

#include <algorithm>

namespace velmorant::ui {

namespace {

constexpr int iconSize = 30;
constexpr int iconSpacing = 14;
constexpr int wideSpacing = 18;
constexpr int narrowSpacing = 16;
// A layout puts no spacing beside a spacer item, so the wide row's spacer also carries the
// spacing on its far side.
constexpr int minimumSpacer = 16;
constexpr int minimumButtonLabel = 160;

const QColor blue = QColor::fromRgbF(0.0f, 0.48f, 1.0f);

// The shield on a blue disc.
QPixmap shieldBadge()
{
    QPixmap pixmap(iconSize, iconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(blue);
    painter.drawEllipse(QRectF(0, 0, iconSize, iconSize));
    const int glyph = 15;
    const QPixmap shield = ViewStyle::symbolPixmap(QStringLiteral("shield.fill"), glyph, Qt::white);
    // The 15 px glyph is centred by an offset of (30 - 15) / 2 = 7 px on each axis, with integer
    // division dropping the half pixel.
    painter.drawPixmap((iconSize - glyph) / 2, (iconSize - glyph) / 2, shield);
    return pixmap;
}

} // namespace

ServicePlanCTABanner::ServicePlanCTABanner(std::function<void()> action, QWidget *parent)
    : GlassPanel(parent)
    , m_action(std::move(action))
    , m_row(new QWidget)
    , m_rowLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_row))
    , m_spacer(new QSpacerItem(minimumSpacer + wideSpacing, 0, QSizePolicy::Expanding, QSizePolicy::Minimum))
    , m_messageBlock(new QWidget(m_row))
    , m_title(ViewStyle::label(
          QStringLiteral("Start a Service Plan for Just \u00a35.95/Month"), TextStyle::headline, m_messageBlock))
    , m_detail(ViewStyle::label(QStringLiteral("No billing until your warranty ends, 5-year coverage, batteries, "
                                               "accessories, repairs and more!"),
          TextStyle::callout, m_messageBlock))
    , m_button(new QPushButton(QStringLiteral("Start Service Plan"), m_row))
{
    setObjectName(QStringLiteral("ServicePlanCTABanner"));
    setTint(blue);
    m_title->setObjectName(QStringLiteral("ServicePlanCTATitle"));
    m_detail->setObjectName(QStringLiteral("ServicePlanCTADetail"));
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    ViewStyle::applySecondary(m_detail);

    auto *icon = new QLabel(m_messageBlock);
    icon->setPixmap(shieldBadge());
    icon->setFixedSize(iconSize, iconSize);
    icon->setProperty("symbolName", QStringLiteral("shield.fill"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Extra height goes around the two lines, never between them.
    texts->addStretch(1);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    texts->addStretch(1);
    auto *message = new QHBoxLayout(m_messageBlock);
    message->setContentsMargins(0, 0, 0, 0);
    message->setSpacing(iconSpacing);
    message->addWidget(icon, 0, Qt::AlignVCenter);
    message->addLayout(texts, 1);

    m_button->setObjectName(QStringLiteral("StartServicePlanButton"));
    m_button->setAccessibleName(m_button->text());
    SymbolCatalog::apply(m_button, QStringLiteral("arrow.up.right"), QPalette::HighlightedText);
    m_button->setDefault(true); // the prominent style
    // The button is at least 160 px wide, or as wide as its own hint if that is larger, and 12 px
    // taller than its hint.
    m_button->setMinimumWidth(std::max(minimumButtonLabel, m_button->sizeHint().width()));
    m_button->setMinimumHeight(m_button->sizeHint().height() + 12);
    // The radius is half the minimum height, so the ends are fully rounded into a pill.
    m_button->setStyleSheet(QStringLiteral("QPushButton#StartServicePlanButton { border-radius: %1px; "
                                           "background: palette(highlight); color: palette(highlighted-text); "
                                           "padding: 6px 18px; }")
                                .arg(m_button->minimumHeight() / 2));
    connect(m_button, &QPushButton::clicked, this, [this] {
        // An empty action is checked before the call, so a banner built without one simply ignores
        // clicks.
        if (m_action)
            m_action();
    });

    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->addWidget(m_messageBlock, 1);
    m_rowLayout->addItem(m_spacer);
    m_rowLayout->addWidget(m_button, 0, Qt::AlignVCenter);
    m_rowLayout->setSpacing(wideSpacing);
    // The reflow is set up only after every item is in the layout; the spacer's wide size and the
    // button's two alignments are then registered with it.
    m_reflow = RowReflow(m_rowLayout, wideSpacing, narrowSpacing);
    m_reflow.setSpacer(m_spacer, minimumSpacer + wideSpacing);
    m_reflow.setAlignment(m_button, Qt::AlignVCenter, Qt::AlignLeft);
    setContent(m_row);
}

int ServicePlanCTABanner::wideRowWidth() const
{
    // The needed width uses the longer of the two texts on one unbroken line, since the labels
    // wrap only when squeezed.
    const int texts = std::max(m_title->fontMetrics().horizontalAdvance(m_title->text()),
        m_detail->fontMetrics().horizontalAdvance(m_detail->text()));
    const int messageBlock = iconSize + iconSpacing + texts;
    // Example: with 400 px of text and a 180 px button, the row needs 30 + 14 + 400 + 18 + 16 + 18
    // + 180 = 676 px.
    return messageBlock + wideSpacing + minimumSpacer + wideSpacing + m_button->minimumWidth();
}

void ServicePlanCTABanner::resizeEvent(QResizeEvent *event)
{
    GlassPanel::resizeEvent(event);
    // The wide arrangement is kept only while that width fits in the row width RowReflow derives
    // from the new banner width; otherwise the narrow one is used.
    m_reflow.setWide(wideRowWidth() <= RowReflow::rowWidth(this, event->size().width()));
}

} // namespace velmorant::ui
