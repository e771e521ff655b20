/*
 * A label that lays out and paints its own text. `visibleLines` wraps the text with `QTextLayout`
 * at a given width, keeps up to `m_maximumLines` lines, and fills the last one with all the
 * remaining text, elided. `fittedFont` shrinks a one-line label's font towards the width, no
 * smaller than `m_minimumScale`. `heightForWidth`, `sizeHint` and `paintEvent` all go through
 * `visibleLines`, so the measured and drawn line counts come from the same layout.
 */
#include "ui/shared/ElidingLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace velmorant::ui {

ElidingLabel::ElidingLabel(int maximumLines, QWidget *parent)
    : QLabel(parent)
    , m_maximumLines(std::max(1, maximumLines))
{
    setTextFormat(Qt::PlainText);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidingLabel::setMinimumScale(qreal scale)
{
    // The scale is kept between 0.1 and 1.0.
    m_minimumScale = std::clamp(scale, 0.1, 1.0);
    update();
}

QFont ElidingLabel::fittedFont(int width) const
{
    QFont fitted = font();
    // Only a one-line label with a scale below 1 and a positive width ever shrinks.
    if (m_maximumLines != 1 || m_minimumScale >= 1.0 || width <= 0)
        return fitted;
    const int natural = fontMetrics().horizontalAdvance(text());
    if (natural <= width)
        return fitted;
    // E.g. natural 300 at width 240 gives 0.8. With a minimum of 0.9 the font stays at 0.9 and the
    // line is then elided.
    const qreal scale = std::max(m_minimumScale, qreal(width) / natural);
    // Point size is preferred; a pixel-sized font keeps at least 1 pixel.
    if (fitted.pointSizeF() > 0)
        fitted.setPointSizeF(fitted.pointSizeF() * scale);
    else if (fitted.pixelSize() > 0)
        fitted.setPixelSize(std::max(1, int(fitted.pixelSize() * scale)));
    return fitted;
}

QStringList ElidingLabel::visibleLines(int width) const
{
    QStringList lines;
    const QString whole = text();
    if (whole.isEmpty() || width <= 0)
        return lines;
    const QFont drawn = fittedFont(width);
    const QFontMetrics metrics(drawn);
    QTextLayout layout(whole, drawn);
    QTextOption option;
    // Words longer than the width break anywhere rather than overflow.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // With 3 lines the first two are taken as laid out, and the third takes all remaining
        // text, newlines made spaces, elided at the right.
        if (lines.size() == m_maximumLines - 1) {
            // The rest of the text on the last line.
            QString rest = whole.mid(line.textStart());
            rest.replace(QLatin1Char('\n'), QLatin1Char(' '));
            lines << metrics.elidedText(rest.trimmed(), Qt::ElideRight, width);
            break;
        }
        // Trimming drops the spaces left at wrap points.
        lines << whole.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

int ElidingLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    // At least one line, so an empty label keeps one line's height.
    const int lines = std::max<int>(1, int(visibleLines(width - margins.left() - margins.right()).size()));
    return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize ElidingLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // The preferred width is capped at 40 average characters; longer text wraps or elides.
    const int width = std::min(fontMetrics().horizontalAdvance(text()), fontMetrics().averageCharWidth() * 40)
        + margins.left() + margins.right();
    return { width, heightForWidth(width) };
}

QSize ElidingLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // Only the margins wide, so layouts may squeeze the label and rely on elision.
    return { margins.left() + margins.right(), fontMetrics().lineSpacing() + margins.top() + margins.bottom() };
}

void ElidingLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    // Disabled labels take the disabled colour group.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    const QFont drawn = fittedFont(area.width());
    painter.setFont(drawn);
    const QFontMetrics metrics(drawn);
    int top = area.top();
    for (const QString &line : visibleLines(area.width())) {
        painter.drawText(QRect(area.left(), top, area.width(), metrics.lineSpacing()),
            int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine, line);
        top += metrics.lineSpacing();
    }
}

} // namespace velmorant::ui
