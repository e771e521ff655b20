/*
 * Slides a side panel's slot between closed and open. A QVariantAnimation moves the slot's fixed
 * width from its current width to the target, and setOpenWidth ties the panel's opacity to the
 * fraction that is open. The panel keeps its full scaled width, anchored at the slot's leading
 * edge, so a narrower slot clips the panel rather than squeezing it. m_presented holds the wanted
 * end state. The finished handler reads it to hide the slot only after a close, and the Typography
 * callback reads it to reapply the open width when the font scale changes.
 */
#include "ui/shared/SlidingPanelSlot.h"

#include "ui/shared/Typography.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

namespace velmorant::ui {

SlidingPanelSlot::SlidingPanelSlot(QWidget *panel, int panelWidth, QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_fade(new QGraphicsOpacityEffect(panel))
    , m_animation(new QVariantAnimation(this))
{
    // The slot becomes the panel's parent, so the panel is laid out and clipped inside the slot.
    panel->setParent(this);
    panel->setGraphicsEffect(m_fade);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &width) { setOpenWidth(width.toInt()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        if (!m_presented)
            hide();
    });
    Typography::follow(this, [this, panelWidth] {
        m_panelWidth = Typography::scaled(panelWidth);
        m_panel->setGeometry(0, 0, m_panelWidth, height());
        // While a slide runs, the animation keeps setting the width, so a new scaled width is
        // applied at once only to a slot that is open and at rest.
        if (m_presented && m_animation->state() != QAbstractAnimation::Running)
            setOpenWidth(m_panelWidth);
    });
    setOpenWidth(0);
    hide();
}

void SlidingPanelSlot::setPresented(bool presented, bool animated)
{
    m_presented = presented;
    m_animation->stop();
    // A hidden slot counts as fully closed, whatever width it last had. A slide that is stopped
    // part way restarts from the slot's current width.
    const int from = isHidden() ? 0 : width();
    const int to = presented ? m_panelWidth : 0;
    if (presented)
        show();
    // With no animation, or nothing to move, width and visibility are set at once. For example,
    // closing a slot that is already hidden gives from 0 and to 0.
    if (!animated || from == to) {
        setOpenWidth(to);
        setVisible(presented);
        return;
    }
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->start();
}

qreal SlidingPanelSlot::panelOpacity() const
{
    return m_fade->isEnabled() ? m_fade->opacity() : 1.0;
}

void SlidingPanelSlot::resizeEvent(QResizeEvent *)
{
    m_panel->setGeometry(0, 0, m_panelWidth, height());
}

void SlidingPanelSlot::setOpenWidth(int width)
{
    setFixedWidth(width);
    // Opacity follows the open fraction: with 150 of a 300-pixel panel open, 150 / 300 draws it at
    // 0.5.
    m_fade->setOpacity(qreal(width) / m_panelWidth);
    // Fully open, the panel draws directly rather than through the effect's off-screen copy.
    m_fade->setEnabled(width < m_panelWidth);
}

} // namespace velmorant::ui
