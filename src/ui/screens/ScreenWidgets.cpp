/*
 * Shared building blocks for dashboard screens: a scrolling frame whose content column is capped
 * in width and kept at the leading edge, a grid of message blocks made once and shown or hidden as
 * messages arrive, a glass card that also acts as a button, a symbol-and-text label, and small
 * layout helpers. Subclasses of ScreenScrollView add their sections to stack() and connect change
 * signals to scheduleRefresh, which folds them into one refresh(). CardButton lays its content out
 * with packedColumn, panelColumn picks between packedColumn and column, and SymbolTextLabel draws
 * its icon through ScreenWidgets::setSymbol.
 */
#include "ui/screens/ScreenWidgets.h"

#include "ui/shared/AdaptiveGridLayout.h"
#include "ui/shared/Colours.h"
#include "ui/shared/DesignedWidth.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorant::ui {

// The content widget sits in a horizontal row on the scrolled page rather than being the scrolled
// widget itself, so its width can be capped while the page still fills the viewport.
ScreenScrollView::ScreenScrollView(const QString &identifier, QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_stack(new QVBoxLayout)
{
    setObjectName(identifier);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keepDesignedWidth(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    m_content->setObjectName(identifier + QStringLiteral("Content"));
    // Typography::follow runs the lambda again when the font changes, so the cap grows with the
    // desktop font; at the reference font it is 1040, padding included.
    Typography::follow(m_content, [this] { m_content->setMaximumWidth(Typography::scaled(maximumContentWidth)); });
    m_stack->setContentsMargins(padding, padding, padding, padding);
    // Sections stacked by subclasses get 22 between them.
    m_stack->setSpacing(22);
    m_content->setLayout(m_stack);

    auto *page = new QWidget;
    page->setAutoFillBackground(false);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The content takes the row's spare width up to its cap, and the zero-stretch item after it
    // takes what is left. For example, a 1400-wide viewport at the reference font gives 1040 to
    // the content and 360 of empty space on the trailing side.
    row->addWidget(m_content, 1, Qt::AlignTop);
    row->addStretch(0);
    setWidget(page);
    // The viewport is left unfilled so the window's background shows through behind the content.
    viewport()->setAutoFillBackground(false);
}

void ScreenScrollView::scheduleRefresh()
{
    // Several store signals in one event-loop pass lead to a single refresh() through the
    // CoalescedCall declared in the header.
    m_refreshCall.schedule();
}

MessageGrid::MessageGrid(int capacity, int minimumColumnWidth, const QString &identifier, QWidget *parent)
    : QWidget(parent)
{
    // Columns are at least minimumColumnWidth wide, with 12 between blocks.
    auto *grid = new AdaptiveGridLayout(minimumColumnWidth, 12, this);
    // Every block is made here, and setMessages never adds more, so any messages beyond capacity
    // are not shown.
    for (int index = 0; index < capacity; ++index) {
        auto *message = new StateMessage({}, this);
        message->setObjectName(identifier);
        grid->addWidget(message);
        m_messages.push_back(message);
    }
}

// Fills the blocks in order and hides the rest. With capacity 4 and two messages, blocks 0 and 1
// take the texts and show, while blocks 2 and 3 hide; an empty list hides the whole grid.
void MessageGrid::setMessages(const std::vector<MessageText> &messages)
{
    for (std::size_t index = 0; index < m_messages.size(); ++index) {
        const bool shown = index < messages.size();
        if (shown)
            m_messages[index]->setContent({ messages[index].symbol, messages[index].title, messages[index].detail });
        m_messages[index]->setVisible(shown);
    }
    setVisible(!messages.empty());
}

CardButton::CardButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_content(new QWidget(this))
    , m_stack(ScreenWidgets::packedColumn(m_content, 12))
{
    // Text inside draws like text anywhere else, not in the button text colour (a child's text
    // role follows the background role it inherits).
    m_content->setBackgroundRole(QPalette::Window);
    // The padding sits on the card's own layout; setPadding later changes these same margins
    // through layout().
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(
        GlassPanel::defaultPadding, GlassPanel::defaultPadding, GlassPanel::defaultPadding, GlassPanel::defaultPadding);
    frame->addWidget(m_content);
    // Full column width; the grid gives each column its share.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Called rather than relying on m_clickable's initial true, because the focus policy and
    // cursor are set only here.
    setClickable(true);
}

void CardButton::setContentHeight(int height)
{
    // The height is given at the reference font and scaled again on every font change;
    // updateGeometry lets the grid pick up the card's new size hint.
    Typography::follow(m_content, [this, height] {
        m_content->setFixedHeight(Typography::scaled(height));
        updateGeometry();
    });
}

void CardButton::setMinimumContentHeight(int height)
{
    Typography::follow(m_content, [this, height] {
        m_content->setMinimumHeight(Typography::scaled(height));
        // Clears any fixed maximum left by an earlier setContentHeight, so the content can grow
        // beyond the minimum.
        m_content->setMaximumHeight(QWIDGETSIZE_MAX);
        updateGeometry();
    });
}

void CardButton::setClickable(bool clickable)
{
    m_clickable = clickable;
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // Turning the card off while it has focus drops the focus, so its focus ring disappears and
    // Enter no longer reaches it.
    if (!clickable && hasFocus())
        clearFocus();
    update();
}

QSize CardButton::sizeHint() const
{
    // Both hints come from the frame layout, so the padding plus the content decide the card's
    // size.
    return layout()->sizeHint();
}

QSize CardButton::minimumSizeHint() const
{
    return layout()->minimumSize();
}

void CardButton::setPadding(int padding)
{
    layout()->setContentsMargins(padding, padding, padding, padding);
    updateGeometry();
}

bool CardButton::hitButton(const QPoint &position) const
{
    // Outside the clickable state no point counts as on the button, so mouse presses neither press
    // nor click the card.
    return m_clickable && rect().contains(position);
}

void CardButton::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are turned into a click here; auto-repeat is skipped, so holding the key
    // down clicks only once.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_clickable && hasFocus() && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    // When the card is not the one being pressed, the key is ignored so it travels on to the
    // parent.
    if (!m_clickable || !hasFocus()) {
        // A key an inner control did not take is not a press of the card.
        event->ignore();
        return;
    }
    // Any other key on the focused, clickable card, Space among them, is handled by the base
    // button.
    QAbstractButton::keyPressEvent(event);
}

void CardButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The glass background is drawn in every state; the press tint and the outlines below are
    // drawn only while clickable.
    paintGlass(painter, rect(), palette(), GlassPanel::defaultRadius);
    if (!m_clickable)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1-pixel inset keeps the outline strokes, which are centred on the path, inside the
    // widget's rectangle.
    const QRectF shape = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isDown()) {
        QPainterPath path;
        path.addRoundedRect(shape, GlassPanel::defaultRadius, GlassPanel::defaultRadius);
        // A faint fill marks the card while it is held down.
        painter.fillPath(path, primaryColour(palette(), 0.06));
    }
    // A checkable card: the accent outline while checked, a faint one otherwise.
    if (isCheckable() && !hasFocus()) {
        QColor outline = palette().color(QPalette::Highlight);
        outline.setAlphaF(0.8f);
        painter.setPen(QPen(isChecked() ? outline : primaryColour(palette(), 0.08), 1));
        painter.drawRoundedRect(shape, GlassPanel::defaultRadius, GlassPanel::defaultRadius);
    }
    // The 2-wide focus ring replaces the checkable outline, which is skipped while the card has
    // focus.
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(shape, GlassPanel::defaultRadius, GlassPanel::defaultRadius);
    }
}

SymbolTextLabel::SymbolTextLabel(
    const QString &text, const QString &symbol, TextStyle style, QFont::Weight weight, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_icon(new QLabel(this))
    , m_text(ViewStyle::label(text, style, weight, this))
{
    m_icon->setObjectName(QStringLiteral("SymbolTextLabelIcon"));
    m_text->setObjectName(QStringLiteral("SymbolTextLabelText"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The accessible name follows the text, here and in setText.
    setAccessibleName(text);
    applySymbol();
}

void SymbolTextLabel::setText(const QString &text)
{
    m_text->setText(text);
    setAccessibleName(text);
}

QString SymbolTextLabel::text() const
{
    return m_text->text();
}

void SymbolTextLabel::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    applySymbol();
}

void SymbolTextLabel::setColour(const QColor &colour)
{
    m_colour = colour;
    // The text colour is applied before the symbol is redrawn, so the icon takes the same shown
    // colour.
    applyColour();
    applySymbol();
}

void SymbolTextLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The readable colour depends on the palette, so a palette change recomputes both the text
    // colour and the icon.
    if (event->type() == QEvent::PaletteChange) {
        applyColour();
        applySymbol();
    }
}

QColor SymbolTextLabel::shownColour() const
{
    // A status tint (green on a light window) darkened or lightened until it reads.
    return m_colour.isValid() ? readableColour(m_colour, palette()) : m_text->palette().color(QPalette::WindowText);
}

void SymbolTextLabel::applyColour()
{
    // With no colour asked for, nothing is applied and the text keeps its inherited palette.
    if (m_colour.isValid())
        ViewStyle::applyColour(m_text, shownColour());
}

void SymbolTextLabel::applySymbol()
{
    // The icon is drawn at the text's line height, so it scales with the label's font.
    ScreenWidgets::setSymbol(m_icon, m_symbol, m_text->fontMetrics().height(), shownColour());
    // The widget also records the symbol name as "symbolName", alongside the one set on the icon
    // label.
    setProperty("symbolName", m_symbol);
}

QVBoxLayout *ScreenWidgets::column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QVBoxLayout *ScreenWidgets::packedColumn(QWidget *widget, int spacing)
{
    // A stretch below packs the column, not an alignment of it: an aligned column is only as high
    // as its texts at their preferred widths, and texts that wrap more at the real width are cut.
    QVBoxLayout *outer = column(widget, 0);
    auto *packed = new QVBoxLayout;
    packed->setContentsMargins(0, 0, 0, 0);
    packed->setSpacing(spacing);
    outer->addLayout(packed);
    outer->addStretch(1);
    return packed;
}

QVBoxLayout *ScreenWidgets::panelColumn(GlassPanel *panel, int spacing, Qt::Alignment alignment)
{
    auto *content = new QWidget;
    // Only a top alignment packs the column; any other value gives a plain column that spreads
    // over the panel's height.
    QVBoxLayout *layout = alignment & Qt::AlignTop ? packedColumn(content, spacing) : column(content, spacing);
    panel->setContent(content);
    return layout;
}

void ScreenWidgets::setSymbol(QLabel *label, const QString &symbol, int size, const QColor &colour)
{
    label->setPixmap(ViewStyle::symbolPixmap(symbol, size, colour));
    // The name is stored beside the pixmap so the label's symbol can be read back from the widget.
    label->setProperty("symbolName", symbol);
}

QLabel *ScreenWidgets::symbolLabel(
    const QString &symbol, int size, int frameWidth, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    // The label keeps frameWidth whatever the drawn symbol's width, with the symbol centred inside
    // it.
    label->setFixedWidth(frameWidth);
    setSymbol(label, symbol, size, colour);
    return label;
}

} // namespace velmorant::ui
