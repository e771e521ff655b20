/*
 * Defines a custom-painted yes/no choice button and a question row that holds a title with its
 * symbol, an optional lock badge and the two buttons. A click only emits the row's
 * selected(value). Nothing changes until the owner calls setState, which gives each button its
 * look from sellBinaryChoiceLook and shows or hides the badge. applyColours rebuilds the symbol
 * pixmaps and badge colour from the palette: at construction, when the symbol changes, and on each
 * palette change.
 */
#include "ui/shared/SellBinaryQuestionRow.h"

#include "ui/shared/SellTiles.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace velmorant::ui {

SellChoiceButton::SellChoiceButton(const QString &text, bool value, QWidget *parent)
    : QAbstractButton(parent)
    , m_value(value)
{
    setText(text);
    setAccessibleName(text);
    // Checkable so the checked state can mirror the look; nextCheckState is empty, so a click
    // never toggles it.
    setCheckable(true);
    Typography::setFont(this, TextStyle::headline);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumWidth(maximumButtonWidth);
}

void SellChoiceButton::setLook(const SellChoiceLook &look)
{
    if (look == m_look)
        return;
    m_look = look;
    {
        // Signals are blocked so that mirroring the look's selection does not emit toggled() as if
        // the user had chosen.
        const QSignalBlocker blocker(this);
        setChecked(look.isSelected);
    }
    setEnabled(look.isEnabled);
    setCursor(look.isEnabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

QSize SellChoiceButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // Example: text 60 wide with a font 20 high hints 108 by 48. The width is capped at 180 and
    // the height floored at 48.
    return { std::min(maximumButtonWidth, metrics.horizontalAdvance(text()) + 48),
        std::max(minimumButtonHeight, metrics.height() + 24) };
}

QSize SellChoiceButton::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // The minimum keeps only 12 pixels of padding a side, so the row can squeeze a button below
    // its hint but not below its text.
    return { metrics.horizontalAdvance(text()) + 24, std::max(minimumButtonHeight, metrics.height() + 24) };
}

void SellChoiceButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Drawn from the look in every state: a locked choice keeps its colours, only faded.
    const QPalette colours = palette();
    painter.setOpacity(m_look.opacity);
    const SellChoiceTileStyle style { 14, m_look.isSelected, m_look.isEnabled };
    // Hover and press shading come from underMouse() and isDown(); underMouse() tracks hovering
    // because WA_Hover is set.
    paintSellChoiceTile(painter, rect(), colours, style, underMouse(), isDown());
    SellChoiceLook textLook = m_look;
    textLook.opacity = 1; // the painter fades it already
    painter.setPen(textLook.foregroundColour(colours));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
    // The focus ring uses the tile's corner radius, inset one pixel so the 2-pixel pen stays
    // inside the widget.
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colours.color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), style.cornerRadius, style.cornerRadius);
    }
}

SellBinaryQuestionRow::SellBinaryQuestionRow(const QString &title, const QString &systemImage, QWidget *parent)
    : QWidget(parent)
    , m_symbol(systemImage)
    , m_titleIcon(new QLabel(this))
    , m_title(ViewStyle::label(title, TextStyle::title3, QFont::DemiBold, this))
    , m_badge(new QWidget(this))
    , m_badgeIcon(new QLabel(m_badge))
    , m_badgeText(ViewStyle::label(QString(), TextStyle::caption, QFont::DemiBold, m_badge))
    , m_yes(new SellChoiceButton(QStringLiteral("Yes"), true, this))
    , m_no(new SellChoiceButton(QStringLiteral("No"), false, this))
{
    m_title->setObjectName(QStringLiteral("SellQuestionTitle"));
    m_badge->setObjectName(QStringLiteral("SellQuestionBadge"));
    m_badgeIcon->setProperty("symbolName", QStringLiteral("lock.fill"));
    auto *badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(4);
    badgeRow->addWidget(m_badgeIcon, 0, Qt::AlignVCenter);
    badgeRow->addWidget(m_badgeText, 0, Qt::AlignVCenter);
    // Hidden until setState is given a badge; the constructor's own setState call keeps it hidden.
    m_badge->hide();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 18);
    column->setSpacing(12);
    auto *titleLine = new QHBoxLayout;
    titleLine->setSpacing(10);
    auto *titleLabel = new QHBoxLayout;
    titleLabel->setSpacing(6);
    titleLabel->addWidget(m_titleIcon, 0, Qt::AlignVCenter);
    titleLabel->addWidget(m_title, 1, Qt::AlignVCenter);
    titleLine->addLayout(titleLabel, 0);
    titleLine->addWidget(m_badge, 0, Qt::AlignVCenter);
    titleLine->addStretch(1);
    column->addLayout(titleLine);
    auto *choices = new QHBoxLayout;
    choices->setSpacing(10);
    // Each choice takes its share of the row up to its maximum width; the rest stays empty.
    choices->addWidget(m_yes, 1);
    choices->addWidget(m_no, 1);
    choices->addStretch(0);
    column->addLayout(choices);

    for (SellChoiceButton *choice : { m_yes, m_no }) {
        choice->setAccessibleDescription(title);
        // Each button reports its own value: true for Yes, false for No.
        connect(choice, &QAbstractButton::clicked, this, [this, choice] { emit selected(choice->value()); });
    }
    // Run once here, because changeEvent only catches palette changes made later.
    applyColours();
    // Starts unanswered, unlocked and without a badge.
    setState(std::nullopt, std::nullopt, false);
}

void SellBinaryQuestionRow::setTitle(const QString &title, const QString &systemImage)
{
    // Each part is touched only when it changes, so a repeat call with the same title and symbol
    // does no work.
    if (m_title->text() != title) {
        m_title->setText(title);
        m_yes->setAccessibleDescription(title);
        m_no->setAccessibleDescription(title);
    }
    if (m_symbol != systemImage) {
        m_symbol = systemImage;
        applyColours();
    }
}

QString SellBinaryQuestionRow::title() const
{
    return m_title->text();
}

QString SellBinaryQuestionRow::badgeText() const
{
    return m_badgeText->text();
}

void SellBinaryQuestionRow::setState(std::optional<bool> selection, const std::optional<QString> &badge, bool isLocked)
{
    m_yes->setLook(sellBinaryChoiceLook(selection, true, isLocked));
    m_no->setLook(sellBinaryChoiceLook(selection, false, isLocked));
    // A nullopt badge only hides the badge and keeps its previous text, which badgeText() still
    // returns.
    if (badge && m_badgeText->text() != *badge)
        m_badgeText->setText(*badge);
    m_badge->setVisible(badge.has_value());
}

void SellBinaryQuestionRow::applyColours()
{
    const QColor primary = primaryColour(palette());
    // The symbol is sized to the title font's line height, so it scales with the text style.
    m_titleIcon->setPixmap(ViewStyle::symbolPixmap(m_symbol, m_title->fontMetrics().height(), primary));
    m_titleIcon->setProperty("symbolName", m_symbol);
    const QColor secondary = secondaryColour(palette());
    ViewStyle::applyColour(m_badgeText, secondary);
    m_badgeIcon->setPixmap(
        ViewStyle::symbolPixmap(QStringLiteral("lock.fill"), m_badgeText->fontMetrics().height(), secondary));
}

void SellBinaryQuestionRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The pixmaps are drawn in fixed colours, so a palette change such as the desktop turning dark
    // redraws them.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void SellBinaryQuestionRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(primaryColour(palette(), 0.12), 1));
    // Half a pixel up centres the 1-pixel line on the bottom pixel row, keeping it sharp.
    const qreal y = height() - 0.5;
    painter.drawLine(QPointF(0, y), QPointF(width(), y));
}

} // namespace velmorant::ui
