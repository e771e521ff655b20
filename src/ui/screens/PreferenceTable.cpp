/*
 * Builds the widgets of a notification preference table: a header of column captions and rows that
 * each pair a wrapping title and detail with two switch columns. Header and rows use the same
 * 12-point side margins, 16-point spacing and fixed switch-column width, so the captions sit
 * exactly over the switches. Data flows one way into a row through setContent, which writes
 * titles, switch states, status texts and locks. User clicks flow back out through the row's two
 * click signals. Each row paints its own rounded translucent fill behind its layout.
 */
#include "ui/screens/PreferenceTable.h"

#include "ui/shared/StatusPresentation.h"
#include "ui/shared/ToggleSwitch.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// The quaternary fill under a row, at 35 %.
constexpr qreal rowFillOpacity = 0.16 * 0.35;

// A semibold caption-style label in the secondary colour. It serves as the header's "Channel" cell
// and as the base of every switch caption.
QLabel *captionCell(const QString &text, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, TextStyle::caption, QFont::DemiBold, parent);
    ViewStyle::applySecondary(label);
    return label;
}

// Centred and pinned to preferenceSwitchColumnWidth, so header captions and row status labels span
// exactly one switch column and stay aligned with it.
QLabel *switchCaption(QWidget *parent)
{
    QLabel *label = captionCell(QString(), parent);
    label->setAlignment(Qt::AlignCenter);
    Typography::setFixedWidth(label, preferenceSwitchColumnWidth);
    return label;
}

// Pushes one switch's state from the content into its control and caption. Each write is skipped
// when the value is already shown. A locked switch is disabled, and the status text serves as both
// the visible caption and the control's accessible name.
void applySwitch(ToggleSwitch *control, QLabel *status, bool on, const QString &statusText, bool locked)
{
    {
        // The blocker lives only inside these braces, so the click signal wired to the row cannot
        // fire for this value, while the enable and accessible-name changes below run unblocked.
        const QSignalBlocker blocker(control);
        if (control->isChecked() != on)
            control->setChecked(on);
    }
    control->setEnabled(!locked);
    if (control->accessibleName() != statusText)
        control->setAccessibleName(statusText);
    setTextIfChanged(status, statusText);
}

} // namespace

// The horizontal margins and spacing match the rows' (12 and 16), and "Channel" takes all the
// stretch. This pushes the two fixed-width captions to the right edge, over the rows' switch
// columns.
PreferenceTableHeader::PreferenceTableHeader(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(16);
    row->addWidget(captionCell(QStringLiteral("Channel"), this), 1);
    // Marketing comes before Transactional, the same order in which each row adds its switch
    // columns.
    for (const QString &caption : { QStringLiteral("Marketing"), QStringLiteral("Transactional") }) {
        QLabel *cell = switchCaption(this);
        cell->setText(caption);
        row->addWidget(cell, 0, Qt::AlignVCenter);
    }
}

// The switches and status labels are first parented to the row and are moved into their column
// widgets by switchColumn below.
PreferenceTableRow::PreferenceTableRow(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(ViewStyle::label(title, TextStyle::headline, this))
    , m_detail(ViewStyle::label(QString(), TextStyle::callout, this))
    , m_marketing(new ToggleSwitch(this))
    , m_transactional(new ToggleSwitch(this))
    , m_marketingStatus(switchCaption(this))
    , m_transactionalStatus(switchCaption(this))
{
    m_title->setWordWrap(true);
    m_detail->setWordWrap(true);
    ViewStyle::applySecondary(m_detail);
    // Object names come from the construction title, for example "Email" gives
    // "EmailMarketingToggle". setContent may later change the shown title, but these names keep
    // the original one.
    m_marketing->setObjectName(title + QStringLiteral("MarketingToggle"));
    m_transactional->setObjectName(title + QStringLiteral("TransactionalToggle"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(5);
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    // The text stack takes stretch 1, so extra width goes to the title and detail while both
    // switch columns keep their fixed width.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(16);
    row->addLayout(texts, 1);
    row->addWidget(switchColumn(m_marketing, m_marketingStatus), 0, Qt::AlignVCenter);
    row->addWidget(switchColumn(m_transactional, m_transactionalStatus), 0, Qt::AlignVCenter);

    // Only the owner's own clicks: values set from the store come in under a signal blocker.
    connect(m_marketing, &ToggleSwitch::clicked, this, &PreferenceTableRow::marketingClicked);
    connect(m_transactional, &ToggleSwitch::clicked, this, &PreferenceTableRow::transactionalClicked);
}

// Wraps one switch and its status label in a fixed-width vertical stack with 4 points between
// them, both centred, and returns the stack for the row layout.
QWidget *PreferenceTableRow::switchColumn(ToggleSwitch *control, QLabel *status)
{
    auto *column = new QWidget(this);
    Typography::setFixedWidth(column, preferenceSwitchColumnWidth);
    // Reparenting is needed because the initialiser list made the row the parent; after this the
    // column owns both widgets.
    control->setParent(column);
    status->setParent(column);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(control, 0, Qt::AlignHCenter);
    stack->addWidget(status, 0, Qt::AlignHCenter);
    return column;
}

// The row-wide disabled flag is ORed with each switch's own flag. For example, disabled false with
// marketingDisabled true locks only the marketing switch, while disabled true locks both.
void PreferenceTableRow::setContent(const PreferenceRowContent &content)
{
    setTextIfChanged(m_title, content.title);
    setTextIfChanged(m_detail, content.detail);
    applySwitch(m_marketing, m_marketingStatus, content.marketing, content.marketingStatus,
        content.disabled || content.marketingDisabled);
    applySwitch(m_transactional, m_transactionalStatus, content.transactional, content.transactionalStatus,
        content.disabled || content.transactionalDisabled);
}

// Fills a rounded rectangle of radius 8 over the whole row with the primary colour at
// rowFillOpacity, which is 0.16 × 0.35 = 0.056.
void PreferenceTableRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(shape, primaryColour(palette(), rowFillOpacity));
}

} // namespace velmorant::ui
