/*
 * Implements the tile widgets of the sell questionnaire over one shared painter,
 * paintSellChoiceTile, which lays down glass, an optional hover or press fill and a selection
 * outline. LockedSpecificationTile and LockedBatteryTile are display-only frames carrying a lock
 * symbol; SellSelectionTile is a checkable button whose checked state changes only through
 * setSelected. Each tile recolours its labels in applyColours after its state changes and again on
 * every palette change, and paints its frame in paintEvent from that state.
 */
#include "ui/shared/SellTiles.h"

#include "ui/shared/Colours.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

const QString lockSymbol = QStringLiteral("lock.fill");

// A wrapped, centred label whose colour the tile sets; clicks go to the tile.
QLabel *tileLabel(const QString &text, TextStyle style, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, style, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setForegroundRole(QPalette::WindowText);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLabel *lockLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setProperty("symbolName", lockSymbol);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

void setLock(QLabel *label, const QColor &colour)
{
    // The lock is sized to a caption2 line, whatever the size of the label it sits beside.
    label->setPixmap(
        ViewStyle::symbolPixmap(lockSymbol, QFontMetrics(Typography::font(TextStyle::caption2)).height(), colour));
}

// A row of the label and its lock, centred.
QHBoxLayout *lockedTitleRow(QLabel *title, QLabel *lock)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    // Equal stretches on both sides keep the title and lock together and centre them as one group.
    row->addStretch(1);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addWidget(lock, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return row;
}

} // namespace

void paintSellChoiceTile(QPainter &painter, const QRectF &rect, const QPalette &palette,
    const SellChoiceTileStyle &style, bool hovered, bool pressed)
{
    // Glass goes down first, then the fill and outline over it; save and restore keep the
    // antialiasing and pen changes out of the caller's painter, which SellSelectionTile goes on
    // using for its focus ring.
    paintGlass(painter, rect, palette, style.cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1-pixel outline inside the rect instead of letting it be
    // clipped at the edges.
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), style.cornerRadius, style.cornerRadius);
    if (style.isInteractive && (hovered || pressed))
        painter.fillPath(shape, primaryColour(palette, pressed ? 0.08 : 0.04));
    painter.setPen(QPen(style.outlineColour(palette), 1));
    painter.drawPath(shape);
    painter.restore();
}

LockedSpecificationTile::LockedSpecificationTile(const LockedSpecificationOption &option, QWidget *parent)
    : QFrame(parent)
    , m_name(tileLabel(QString(), TextStyle::headline, this))
    , m_lock(lockLabel(this))
    , m_detected(tileLabel(QStringLiteral("Detected locally"), TextStyle::callout, this))
{
    m_name->setObjectName(QStringLiteral("LockedSpecificationName"));
    m_detected->setObjectName(QStringLiteral("LockedSpecificationDetected"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(6);
    column->addStretch(1);
    column->addLayout(lockedTitleRow(m_name, m_lock));
    column->addWidget(m_detected);
    column->addStretch(1);
    setMinimumHeight(minimumTileHeight);
    // setOption does all the filling, so the constructor and later updates share one path.
    setOption(option);
}

void LockedSpecificationTile::setOption(const LockedSpecificationOption &option)
{
    m_option = option;
    setTextIfChanged(m_name, option.name);
    // "Detected locally" shows only for options with wasInjected set.
    m_detected->setVisible(option.wasInjected);
    setObjectName(specificationOptionIdentifier(option));
    setAccessibleName(lockedSpecificationAccessibleName(option));
    applyColours();
    update();
}

void LockedSpecificationTile::applyColours()
{
    const QPalette &colours = palette();
    // Only the name shows selection; the "Detected locally" text and the lock stay in the
    // secondary colour.
    ViewStyle::applyColour(m_name, m_option.isSelected ? accentColour(colours) : primaryColour(colours));
    ViewStyle::applyColour(m_detected, secondaryColour(colours));
    setLock(m_lock, secondaryColour(colours));
}

void LockedSpecificationTile::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void LockedSpecificationTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Radius 14 instead of the default 24, and non-interactive, so no hover fill is drawn.
    paintSellChoiceTile(painter, rect(), palette(), { 14, m_option.isSelected, false });
}

SellSelectionTile::SellSelectionTile(const QString &title, const QString &detail, QWidget *parent)
    : QAbstractButton(parent)
    , m_title(tileLabel(QString(), TextStyle::headline, this))
    , m_detail(tileLabel(QString(), TextStyle::body, this))
{
    m_title->setObjectName(QStringLiteral("SellSelectionTitle"));
    m_detail->setObjectName(QStringLiteral("SellSelectionDetail"));
    // Checkable, with nextCheckState overridden to do nothing, so a click emits clicked() without
    // toggling; only setSelected changes the check.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    column->addStretch(1);
    setMinimumHeight(minimumTileHeight);
    // An ignored horizontal policy lets the layout set the tile's width without regard to the size
    // hint of its wrapped text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setTitle(title);
    setDetail(detail);
    applyColours();
}

void SellSelectionTile::setTitle(const QString &title)
{
    setTextIfChanged(m_title, title);
    setAccessibleName(title);
    setObjectName(sellConditionIdentifier(title));
}

QString SellSelectionTile::title() const
{
    return m_title->text();
}

void SellSelectionTile::setDetail(const QString &detail)
{
    setTextIfChanged(m_detail, detail);
    setAccessibleDescription(detail);
}

QString SellSelectionTile::detail() const
{
    return m_detail->text();
}

void SellSelectionTile::setSelected(bool selected)
{
    // An unchanged state returns early, skipping the recolour and repaint.
    if (selected == isChecked())
        return;
    {
        // Signals are blocked so a check set in code emits no toggled(), leaving clicked() as the
        // signal that comes from the user.
        const QSignalBlocker blocker(this);
        setChecked(selected);
    }
    applyColours();
    update();
}

void SellSelectionTile::applyColours()
{
    const QColor colour = isChecked() ? accentColour(palette()) : primaryColour(palette());
    ViewStyle::applyColour(m_title, colour);
    ViewStyle::applyColour(m_detail, colour);
}

void SellSelectionTile::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void SellSelectionTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const SellChoiceTileStyle style { 24, isChecked(), true };
    paintSellChoiceTile(painter, rect(), palette(), style, underMouse(), isDown());
    // The focus ring is drawn 1 px in with a 2 px Highlight pen, so it covers the outline and
    // stays inside the widget.
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), style.cornerRadius, style.cornerRadius);
    }
}

LockedBatteryTile::LockedBatteryTile(const QString &title, const QString &detail, QWidget *parent)
    : QFrame(parent)
    , m_title(tileLabel(title, TextStyle::headline, this))
    , m_lock(lockLabel(this))
    , m_detail(tileLabel(detail, TextStyle::body, this))
{
    m_title->setObjectName(QStringLiteral("LockedBatteryTitle"));
    m_detail->setObjectName(QStringLiteral("LockedBatteryDetail"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    column->addLayout(lockedTitleRow(m_title, m_lock));
    column->addWidget(m_detail);
    column->addStretch(1);
    setMinimumHeight(minimumTileHeight);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    applyColours();
}

void LockedBatteryTile::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    applyColours();
    update();
}

QString LockedBatteryTile::title() const
{
    return m_title->text();
}

QString LockedBatteryTile::detail() const
{
    return m_detail->text();
}

void LockedBatteryTile::applyColours()
{
    // Title, detail and lock all take the look's colour, so here the lock follows selection,
    // unlike LockedSpecificationTile, where it stays secondary.
    const QColor colour = look().foregroundColour(palette());
    ViewStyle::applyColour(m_title, colour);
    ViewStyle::applyColour(m_detail, colour);
    setLock(m_lock, colour);
}

void LockedBatteryTile::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColours();
}

void LockedBatteryTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The look's opacity (0.55 for the unselected grade) applies to this painter, which draws only
    // the frame; the child labels paint themselves separately.
    painter.setOpacity(look().opacity);
    paintSellChoiceTile(painter, rect(), palette(), { 24, m_selected, false });
}

} // namespace velmorant::ui
