#include "ui/shared/GlassPanel.h"

#include "ui/shared/StatusPresentation.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmorant::ui {

GlassPanel::GlassPanel(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(18, 18, 18, 18);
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
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    QColor glass = palette().color(QPalette::Base);
    glass.setAlphaF(0.8f);
    painter.fillPath(shape, glass);
    if (m_tint) {
        QColor tint = *m_tint;
        tint.setAlphaF(0.08f);
        painter.fillPath(shape, tint);
    }
    painter.setPen(QPen(primaryColour(palette(), 0.08), 1));
    painter.drawPath(shape);
}

} // namespace velmorant::ui
