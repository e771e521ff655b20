/*
 * Builds the coloured notices of selling mode: a frame holding a symbol label and a wrapped body
 * label side by side, painted over a faint rounded wash of the notice colour. The two subclasses
 * only fix the symbol and colour, and the assessment notice also fixes its text; after
 * construction, setText is the only way the text changes.
 */
#include "ui/shared/SellNotices.h"

#include "ui/shared/Colours.h"
#include "ui/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace velmorant::ui {

SellNotice::SellNotice(const QString &symbol, const QColor &colour, const QString &text, QWidget *parent)
    : QFrame(parent)
    , m_symbol(symbol)
    , m_colour(colour)
    , m_icon(new QLabel(this))
    , m_text(ViewStyle::label(text, TextStyle::body, this))
{
    m_text->setWordWrap(true);
    m_text->setObjectName(QStringLiteral("SellNoticeText"));
    // The symbol is sized to one line of the body font, so it matches the first line of the
    // wrapped text it sits beside at the top.
    const int size = m_text->fontMetrics().height();
    m_icon->setPixmap(ViewStyle::symbolPixmap(symbol, size, colour));
    m_icon->setProperty("symbolName", symbol);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1, Qt::AlignTop);
    setProperty("symbolName", symbol);
}

void SellNotice::setText(const QString &text)
{
    // An equal text is left alone, so repeated calls with the same text do nothing to the label.
    if (m_text->text() != text)
        m_text->setText(text);
}

QString SellNotice::text() const
{
    return m_text->text();
}

void SellNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The whole frame is the rounded shape; only a fill is painted, with no outline, and the child
    // labels draw over it.
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    QColor wash = m_colour;
    wash.setAlphaF(0.08f);
    painter.fillPath(shape, wash);
}

SellInformationBanner::SellInformationBanner(const QString &text, QWidget *parent)
    : SellNotice(QStringLiteral("info.circle"), Colours::blue, text, parent)
{
}

const QString SellAssessmentNotice::fixedText
    = QStringLiteral("Upon delivery, we'll assess your Mac. If the details you've provided are inaccurate, you'll "
                     "receive a new offer. If you decline, we'll ship your Mac back to you free of charge.");

SellAssessmentNotice::SellAssessmentNotice(QWidget *parent)
    : SellNotice(QStringLiteral("exclamationmark.circle"), Colours::red, fixedText, parent)
{
}

} // namespace velmorant::ui
