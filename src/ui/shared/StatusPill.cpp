/*
 * Draws a status capsule: a fixed-size row of symbol and caption text over a rounded fill with a
 * one-pixel outline, all coloured by the current PillStyle. setStyle stores the style, updates the
 * text, the symbol property, the accessible name and the colours, then repaints. A palette change
 * reruns applyColours, so colours taken from the palette follow it. ServicePlanStatusPill starts
 * from the unknown coverage style and at once replaces it with its plan status style.
 */
#include "ui/shared/StatusPill.h"

#include "ui/shared/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velmorant::ui {

StatusPill::StatusPill(CoverageRecord::Status status, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(ViewStyle::label(QString(), TextStyle::caption, QFont::DemiBold, this))
{
    m_icon->setObjectName(QStringLiteral("StatusPillIcon"));
    m_text->setObjectName(QStringLiteral("StatusPillText"));
    // Fixed in both directions, the pill keeps the size its layout asks for and never stretches.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(11, 6, 11, 6);
    layout->setSpacing(4);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    setStyle(pillStyle(status));
}

void StatusPill::setStyle(const PillStyle &style)
{
    m_style = style;
    m_text->setText(style.title);
    m_icon->setProperty("symbolName", style.symbol);
    setAccessibleName(style.title);
    applyColours();
    update();
}

QString StatusPill::text() const
{
    return m_text->text();
}

void StatusPill::applyColours()
{
    const QColor foreground = m_style.foregroundColour(palette());
    ViewStyle::applyColour(m_text, foreground);
    // The symbol shares the text colour and is sized to the text's line height.
    m_icon->setPixmap(ViewStyle::symbolPixmap(m_style.symbol, m_text->fontMetrics().height(), foreground));
}

void StatusPill::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void StatusPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel outline on pixel centres inside the widget, so no
    // edge is clipped.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    // A radius of half the height makes both ends fully round. A 26-pixel-tall pill is 25 tall
    // after the inset, so its radius is 12.5.
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, m_style.fillColour(palette()));
    painter.setPen(QPen(m_style.outlineColour(palette()), 1));
    painter.drawPath(capsule);
}

ServicePlanStatusPill::ServicePlanStatusPill(ServicePlanDetails::Status status, QWidget *parent)
    : StatusPill(CoverageRecord::Status::unknown, parent)
{
    setPlanStatus(status);
}

} // namespace velmorant::ui
