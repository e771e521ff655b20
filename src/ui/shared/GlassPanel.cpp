/*
 * Draws translucent rounded cards. paintGlass fills a rounded path with the palette's base colour
 * at glassOpacity, optionally washes a tint over it and strokes a faint outline. GlassPanel calls
 * it from paintEvent inside its inset rectangle and holds one content widget in a vertical layout
 * whose margins are inset plus padding. summaryGlassPanel wraps a page in a frameless, vertically
 * scrolling area whose width follows the font scale.
 */
#include "ui/shared/GlassPanel.h"

#include "ui/shared/Colours.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/Typography.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace velmorant::ui {

void paintGlass(
    QPainter &painter, const QRectF &rect, const QPalette &palette, qreal radius, const std::optional<QColor> &tint)
{
    // Saving and restoring leaves the caller's painter state unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel shrink puts the 1-pixel outline wholly inside the rectangle instead of half
    // outside it.
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QColor glass = palette.color(QPalette::Base);
    glass.setAlphaF(glassOpacity);
    painter.fillPath(shape, glass);
    if (tint) {
        QColor wash = *tint;
        wash.setAlphaF(glassTintOpacity);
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
    applyMargins();
}

void GlassPanel::setShape(int padding, qreal radius)
{
    m_padding = padding;
    m_radius = radius;
    applyMargins();
    update();
}

void GlassPanel::setInset(int inset)
{
    m_inset = inset;
    applyMargins();
    update();
}

void GlassPanel::applyMargins()
{
    // For example, an inset of 8 and a padding of 0 give 8 on every side, so the content fills the
    // glass exactly.
    const int margin = m_inset + m_padding;
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

void GlassPanel::setContent(QWidget *content)
{
    // Setting the same pointer again returns early and does not delete it; passing null deletes
    // the old content and leaves the panel empty.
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
    paintGlass(painter, QRectF(rect()).adjusted(m_inset, m_inset, -m_inset, -m_inset), palette(), m_radius, m_tint);
}

GlassPanel *summaryGlassPanel(QWidget *page, int columnWidth, const QString &scrollName, QWidget *parent)
{
    auto *panel = new GlassPanel(parent);
    panel->setShape(0, GlassPanel::defaultRadius);
    panel->setInset(summaryInset);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(scrollName);
    // As wide as the slot the panel opens in, less the glass's insets, at every font.
    Typography::follow(scroll, [scroll, columnWidth] {
        // With a columnWidth of 300 the slot is 316 at the reference font. The scroll area gets
        // scaled(316) minus the 16 of inset, because the insets themselves stay unscaled.
        scroll->setFixedWidth(Typography::scaled(columnWidth + 2 * summaryInset) - 2 * summaryInset);
    });
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Both the viewport and the page stop filling their background so the glass stays visible
    // behind the scrolled page.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(page);
    page->setAutoFillBackground(false); // setWidget turns it on; the glass shows through
    panel->setContent(scroll);
    return panel;
}

} // namespace velmorant::ui
