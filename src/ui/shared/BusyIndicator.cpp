/*
 * Draws a spinner: a faint full ring with a 100-degree arc that moves 30 degrees every 50 ms, a
 * full turn every 600 ms. The timer runs only between show and hide events, and a tick stops it
 * once the widget is no longer visible; the next show event starts it again.
 */
#include "ui/shared/BusyIndicator.h"

#include "ui/shared/StatusPresentation.h"

#include <QPainter>
#include <QTimerEvent>

namespace velmorant::ui {

namespace {
constexpr int frameInterval = 50; // milliseconds
constexpr int stepDegrees = 30;
} // namespace

BusyIndicator::BusyIndicator(int size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setFixedSize(size, size);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start(frameInterval, this);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void BusyIndicator::timerEvent(QTimerEvent *event)
{
    // Other timers on this object go to the base handler.
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    // A widget inside a hidden window gets no hide event of its own.
    if (!isVisible()) {
        m_timer.stop();
        return;
    }
    // Twelve steps bring the angle back to 0, so it stays between 0 and 330.
    m_angle = (m_angle + stepDegrees) % 360;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is an eighth of the size and never thinner than 1.5, so a 16-pixel indicator draws
    // with 2. The ring is inset by the pen width so the stroke stays inside the widget.
    const qreal pen = std::max<qreal>(1.5, m_size / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    painter.setPen(QPen(primaryColour(palette(), 0.15), pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(secondaryColour(palette()), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt measures arcs in sixteenths of a degree, with positive angles turning counter-clockwise,
    // so the negated angle moves the arc clockwise.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

} // namespace velmorant::ui
