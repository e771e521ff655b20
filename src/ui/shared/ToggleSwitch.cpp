/*
 * Paints a checkable button as a rounded track with a white knob, and keeps an optional naming
 * widget's enabled state matched to the switch's. setLabel copies the current state once, and
 * changeEvent copies each later enable change. Painting reads the checked, enabled and focus
 * states fresh on every paint, so the switch stores nothing beyond the label.
 */
#include "ui/shared/ToggleSwitch.h"

#include "ui/shared/StatusPresentation.h"

#include <QEvent>
#include <QPainter>

namespace velmorant::ui {

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    // Checkable, so a click flips isChecked(), which paintEvent reads to choose the fill and the
    // knob's side.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ToggleSwitch::setLabel(QWidget *label)
{
    // The QPointer turns null if the label is deleted, so both null checks skip it from then on.
    m_label = label;
    if (m_label)
        m_label->setEnabled(isEnabled());
}

void ToggleSwitch::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && m_label)
        m_label->setEnabled(isEnabled());
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // At the 38×22 size hint the track is 36×20 with a radius of 10, so each end is a full
    // semicircle.
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const qreal radius = track.height() / 2;
    // A locked switch is faded but keeps its outlines: a faded white knob on a faint track alone
    // would vanish on a light window.
    QColor fill = isChecked() ? palette().color(QPalette::Highlight) : primaryColour(palette(), 0.2);
    if (!enabled)
        fill.setAlphaF(fill.alphaF() * 0.45f);
    if (hasFocus())
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
    else if (!enabled)
        painter.setPen(QPen(primaryColour(palette(), 0.35), 1));
    else
        painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    // The knob is inset 2 on every side: a 20-high track gives a 16 knob at x 19 when checked and
    // x 3 when not.
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    // The outline keeps the white knob visible on a light window; it is stronger when the switch
    // is disabled.
    painter.setPen(QPen(primaryColour(palette(), enabled ? 0.12 : 0.35), 0.75));
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

} // namespace velmorant::ui
