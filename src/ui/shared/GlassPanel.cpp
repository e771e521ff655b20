#include "ui/shared/GlassPanel.h"

#include "ui/shared/StatusPresentation.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmorant::ui {

void paintGlass(
    QPainter &painter, const QRectF &rect, const QPalette &palette, qreal radius, const std::optional<QColor> &tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor glass = palette.color(QPalette::Base);
    glass.setAlphaF(0.8f);
    painter.fillPath(shape, glass);
    if (tint) {
        QColor wash = *tint;
        wash.setAlphaF(0.08f);
        painter.fillPath(shape, wash);
    }
    painter.setPen(QPen(primaryColour(palette, 0.08), 1));
    painter.drawPath(shape);
    painter.restore();
}

GlassPanel::GlassPanel(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(defaultPadding, defaultPadding, defaultPadding, defaultPadding);
}

void GlassPanel::setShape(int padding, qreal radius)
{
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_radius = radius;
    update();
}

void GlassPanel::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        m_layout->addWidget(content);
}

void GlassPanel::setTint(std::optional<QColor> tint)
{
    m_tint = std::move(tint);
    update();
}

void GlassPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintGlass(painter, rect(), palette(), m_radius, m_tint);
}

} // namespace velmorant::ui
