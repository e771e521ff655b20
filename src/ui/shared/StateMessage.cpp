/*
 * Builds a message block from a BannerContent: a symbol at the top left beside a word-wrapped
 * title and detail, over a faint rounded wash of the palette's text colour. setContent stores the
 * content and refreshes the texts, the accessible name and the colours. applyColours redraws the
 * symbol pixmap and the detail colour in the secondary colour. A palette change reruns it, so both
 * follow a light or dark palette.
 */
#include "ui/shared/StateMessage.h"

#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmorant::ui {

StateMessage::StateMessage(const BannerContent &content, QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
    , m_title(ViewStyle::label(QString(), TextStyle::callout, QFont::DemiBold, this))
    , m_detail(ViewStyle::label(QString(), TextStyle::caption, this))
{
    m_icon->setObjectName(QStringLiteral("StateMessageIcon"));
    m_title->setObjectName(QStringLiteral("StateMessageTitle"));
    m_detail->setObjectName(QStringLiteral("StateMessageDetail"));
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    // Beside a taller message in the same row, the texts stay at the top by the symbol.
    texts->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    // The symbol keeps its own column, pinned to the top, while the texts take all spare width
    // with stretch 1.
    layout->addWidget(m_icon, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    setContent(content);
}

void StateMessage::setContent(const BannerContent &content)
{
    m_content = content;
    m_title->setText(content.title);
    m_detail->setText(content.detail);
    setAccessibleName(content.title);
    applyColours();
}

void StateMessage::applyColours()
{
    const QColor secondary = secondaryColour(palette());
    // The symbol is sized to the title font's line height, so it scales with the title text.
    m_icon->setPixmap(ViewStyle::symbolPixmap(m_content.icon, m_title->fontMetrics().height(), secondary));
    // The symbol name is recorded on the label as a property, where code outside the widget can
    // read which symbol is shown.
    m_icon->setProperty("symbolName", m_content.icon);
    ViewStyle::applyColour(m_detail, secondary);
}

void StateMessage::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    // This is skipped while the content has no symbol, as in a block built with default content.
    if (event->type() == QEvent::PaletteChange && !m_content.icon.isEmpty())
        applyColours();
}

void StateMessage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    // The wash is the text colour at 0.06 opacity, so it darkens a light palette and lightens a
    // dark one.
    painter.fillPath(shape, primaryColour(palette(), 0.06));
}

// The block starts with offlineCacheNoticeContent; setContent can still replace it later.
OfflineCacheNotice::OfflineCacheNotice(QWidget *parent)
    : StateMessage(offlineCacheNoticeContent(), parent)
{
}

} // namespace velmorant::ui
