/*
 * Draws a capsule-shaped status badge whose symbol, caption text, fill and outline all come from
 * one tint. setPresentation stores the text, symbol and tint. applyColours picks the colour for
 * the text and icon. paintEvent draws the capsule with that tint at reduced opacity. A palette
 * change reruns applyColours, so both parts follow the theme.
 */
#include "ui/screens/DeviceLockStatusPill.h"

#include "ui/shared/Colours.h"
#include "ui/shared/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velmorant::ui {

DeviceLockStatusPill::DeviceLockStatusPill(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(ViewStyle::label(QString(), TextStyle::caption, QFont::DemiBold, this))
{
    m_icon->setObjectName(QStringLiteral("DeviceLockStatusPillIcon"));
    m_text->setObjectName(QStringLiteral("DeviceLockStatusPillText"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 4, 9, 4);
    layout->setSpacing(4);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    // Sets a first presentation at construction, so the text, icon and colours are in place before
    // the pill is first shown.
    setPresentation(deviceLockStatusPill(std::nullopt, false));
}

void DeviceLockStatusPill::setPresentation(const DeviceLockPillPresentation &pill)
{
    // When nothing has changed, the layout, recolouring and repaint are all skipped.
    if (m_text->text() == pill.text && m_symbol == pill.symbol && m_tint == pill.tint)
        return;
    m_text->setText(pill.text);
    m_symbol = pill.symbol;
    m_tint = pill.tint;
    m_icon->setProperty("symbolName", m_symbol);
    setAccessibleDescription(pill.text);
    applyColours();
    // The text's width decides the size hint, and with a Fixed size policy the layout must be told
    // so.
    updateGeometry();
    update();
}

QString DeviceLockStatusPill::text() const
{
    return m_text->text();
}

namespace {

constexpr float washOpacity = 0.13f;

} // namespace

void DeviceLockStatusPill::applyColours()
{
    const QColor tint = tintColour(m_tint, palette());
    // The secondary tint is text already; a status tint is made to read on its own wash.
    const QColor colour = tint.alphaF() < 1 ? tint : readableOnWash(tint, washOpacity, palette());
    ViewStyle::applyColour(m_text, colour);
    // The symbol is drawn at the text's line height so that icon and caption line up.
    m_icon->setPixmap(ViewStyle::symbolPixmap(m_symbol, m_text->fontMetrics().height(), colour));
}

void DeviceLockStatusPill::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void DeviceLockStatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel outline on pixel centres, so the rect's edges do not
    // clip it.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height gives fully round ends at any width.
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    QColor fill = tintColour(m_tint, palette());
    QColor outline = fill;
    // The secondary colour already carries its own opacity.
    fill.setAlphaF(fill.alphaF() * washOpacity);
    outline.setAlphaF(outline.alphaF() * 0.25);
    painter.fillPath(capsule, fill);
    painter.setPen(QPen(outline, 1));
    painter.drawPath(capsule);
}

} // namespace velmorant::ui
