/*
 * Builds the panels that help a user prepare a Mac for trade-in. There is a checklist of four
 * steps, each with a checkbox and a button that opens a destination, a panel of copyable
 * identifiers, and a lock check panel with iCloud and device-management rows. Each panel builds
 * its widgets once. Later calls to setCompletedItems, setProfile and setState only update those
 * widgets, and user actions leave the panels as signals. Checklist rows report only user clicks,
 * because programmatic ticks are made with the checkbox's signals blocked. The identifiers panel
 * switches all of its rows together between labels beside and labels above, depending on the
 * width.
 */
#include "ui/screens/TradeInPreparationViews.h"

#include "ui/screens/DeviceLockStatusPill.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/FreshnessText.h"
#include "ui/shared/RowReflow.h"
#include "ui/shared/ViewStyle.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace velmorant::ui {

namespace {

// The identifiers and lock check panels pass this as their minimum content height. The preparation
// panel passes none.
constexpr int panelHeight = 240; // at least; a panel grows rather than cut its texts
constexpr int identifierLabelWidth = 92;

// A panel's content column: packed at the top, never under the panels' common height.
QVBoxLayout *panelColumn(GlassPanel *panel, int spacing, int minimumHeight = 0)
{
    // The content is packed to the top-left, so a panel taller than its content leaves the space
    // at the bottom.
    QVBoxLayout *column = ScreenWidgets::panelColumn(panel, spacing, Qt::AlignTop | Qt::AlignLeft);
    // A minimum height of zero or less leaves the panel's height to its content.
    if (minimumHeight > 0)
        panel->content()->setMinimumHeight(minimumHeight);
    return column;
}

SymbolTextLabel *heading(const QString &title, const QString &symbol, QWidget *parent)
{
    return new SymbolTextLabel(title, symbol, TextStyle::headline, QFont::Bold, parent);
}

QPushButton *smallButton(const QString &title, const QString &symbol, QWidget *parent)
{
    QPushButton *button = borderedButton(title, symbol, parent);
    // Small buttons use the callout text style, which is smaller than the default button text.
    Typography::setFont(button, TextStyle::callout);
    return button;
}

QLabel *wrappingLabel(const QString &text, TextStyle style, QFont::Weight weight, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, style, weight, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

PreparationChecklistRow::PreparationChecklistRow(const PreparationStep &step, bool canOpen, QWidget *parent)
    : QWidget(parent)
    , m_check(new QCheckBox(this))
    , m_texts(new QWidget(this))
    , m_open(smallButton(step.openLabel, step.symbol, this))
{
    // The item's enum text makes each checkbox and open button's object name unique per step.
    const QString raw = enumText(step.item);
    m_check->setObjectName(QStringLiteral("PreparationItem-") + raw);
    m_check->setAccessibleName(step.title);
    m_check->setAccessibleDescription(step.detail);
    m_open->setObjectName(QStringLiteral("PreparationOpen-") + raw);
    // When the destination cannot be opened, the step is still listed and can be ticked. Only its
    // button is disabled.
    m_open->setEnabled(canOpen);

    QLabel *title = wrappingLabel(step.title, TextStyle::callout, QFont::Medium, m_texts);
    title->setObjectName(QStringLiteral("PreparationItemTitle"));
    QLabel *detail = wrappingLabel(step.detail, TextStyle::caption, QFont::Normal, m_texts);
    detail->setObjectName(QStringLiteral("PreparationItemDetail"));
    ViewStyle::applySecondary(detail);
    auto *texts = new QVBoxLayout(m_texts);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addWidget(title);
    texts->addWidget(detail);
    // The pointer cursor shows that the texts can be clicked, which the mouse handlers below make
    // work like clicking the checkbox.
    m_texts->setCursor(Qt::PointingHandCursor);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 9, 0, 9);
    row->setSpacing(12);
    row->addWidget(m_check, 0, Qt::AlignTop);
    row->addWidget(m_texts, 1, Qt::AlignTop);
    row->addSpacing(4);
    row->addWidget(m_open, 0, Qt::AlignTop);

    // QCheckBox::clicked carries the new checked state and fires on user clicks and click(), not
    // on setChecked. This keeps completeClicked limited to user actions.
    connect(m_check, &QCheckBox::clicked, this, &PreparationChecklistRow::completeClicked);
    connect(m_open, &QPushButton::clicked, this, &PreparationChecklistRow::openClicked);
}

void PreparationChecklistRow::setComplete(bool complete)
{
    // An unchanged state is skipped, so repeated updates cost nothing.
    if (m_check->isChecked() == complete)
        return;
    // The blocker stops the checkbox's own state signals while the state is set from outside, so
    // an update is never echoed as if the user had made it.
    const QSignalBlocker blocker(m_check);
    m_check->setChecked(complete);
}

void PreparationChecklistRow::mousePressEvent(QMouseEvent *event)
{
    // The press over the texts is accepted here, so it does not travel up to the parent. The
    // release below does the click.
    if (event->button() == Qt::LeftButton && m_texts->geometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void PreparationChecklistRow::mouseReleaseEvent(QMouseEvent *event)
{
    // The texts are the checkbox's label.
    if (event->button() == Qt::LeftButton && m_texts->geometry().contains(event->position().toPoint())) {
        // click() toggles the box and emits clicked, so a click on the texts is reported exactly
        // like a click on the box.
        m_check->click();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

TradeInPreparationPanel::TradeInPreparationPanel(const std::array<PreparationStep, 4> &steps,
    const std::function<bool(ExternalLinkService::Destination)> &canOpen, QWidget *parent)
    : GlassPanel(parent)
{
    setObjectName(QStringLiteral("TradeInPreparationPanel"));
    QVBoxLayout *column = panelColumn(this, 12);
    QWidget *inside = content();
    column->addWidget(heading(QStringLiteral("Preparation"), QStringLiteral("checklist"), inside));
    QLabel *intro
        = wrappingLabel(QStringLiteral("Complete these steps before handing over your Mac. Each available "
                                       "button opens the relevant Apple page; Velmorant will not make changes "
                                       "for you."),
            TextStyle::callout, QFont::Normal, inside);
    ViewStyle::applySecondary(intro);
    column->addWidget(intro);

    auto *checklist = new QWidget(inside);
    checklist->setObjectName(QStringLiteral("TradeInPreparationChecklist"));
    auto *rows = new QVBoxLayout(checklist);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const PreparationStep &step : steps) {
        // A divider goes before every row but the first, so four steps get three dividers.
        if (!m_rows.empty()) {
            auto *divider = new QFrame(checklist);
            divider->setObjectName(QStringLiteral("PreparationDivider"));
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setStyleSheet(QStringLiteral("color: palette(mid);"));
            rows->addWidget(divider);
        }
        auto *row = new PreparationChecklistRow(step, canOpen(step.destination), checklist);
        // The item and destination are copied out of the step, so the lambdas do not hold a
        // reference to the caller's array.
        const TradeInPreparationItem item = step.item;
        const ExternalLinkService::Destination destination = step.destination;
        connect(row, &PreparationChecklistRow::completeClicked, this,
            [this, item](bool complete) { emit itemClicked(item, complete); });
        connect(
            row, &PreparationChecklistRow::openClicked, this, [this, destination] { emit openRequested(destination); });
        rows->addWidget(row);
        // m_items and m_rows grow together, so the same index always names a row and its item.
        m_items.push_back(item);
        m_rows.push_back(row);
    }
    column->addWidget(checklist);

    QPushButton *askSupport = borderedButton(
        QStringLiteral("Ask support about this Mac"), QStringLiteral("bubble.left.and.text.bubble.right"), inside);
    connect(askSupport, &QPushButton::clicked, this, &TradeInPreparationPanel::askSupportRequested);
    column->addWidget(askSupport);
}

void TradeInPreparationPanel::setCompletedItems(const std::set<TradeInPreparationItem> &items)
{
    // Each row is ticked only if its item is in the set. An empty set unticks all rows, and items
    // that have no row are ignored.
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        m_rows[index]->setComplete(items.contains(m_items[index]));
}

TradeInIdentifiersPanel::TradeInIdentifiersPanel(Pasteboard &pasteboard, QWidget *parent)
    : GlassPanel(parent)
{
    setObjectName(QStringLiteral("TradeInIdentifiersPanel"));
    QVBoxLayout *column = panelColumn(this, 14, panelHeight);
    QWidget *inside = content();
    column->addWidget(heading(QStringLiteral("Identifiers"), QStringLiteral("number"), inside));
    // Only the labels of a default profile are used here. That fixes the number and order of rows,
    // and setProfile fills in the values.
    const std::vector<RowText> labels = tradeInIdentifierRows(DeviceProfile {});
    // One label column, wide enough for every label in this font.
    const QFontMetrics body(Typography::font(TextStyle::body));
    int labelWidth = identifierLabelWidth;
    for (const RowText &row : labels)
        labelWidth = std::max(labelWidth, body.horizontalAdvance(row.label) + 1);
    for (const RowText &row : labels) {
        auto *copyable = new CopyableInfoRow(pasteboard, row.label, QString(), labelWidth, inside);
        copyable->setObjectName(QStringLiteral("TradeInIdentifierRow"));
        copyable->setAccessibleName(row.label);
        column->addWidget(copyable);
        m_rows.push_back(copyable);
    }
}

void TradeInIdentifiersPanel::setProfile(const DeviceProfile &profile)
{
    // The rows are matched by index. tradeInIdentifierRows must return them in the same order as
    // for the default profile, and at least as many.
    const std::vector<RowText> rows = tradeInIdentifierRows(profile);
    for (std::size_t index = 0; index < m_rows.size(); ++index) {
        // A value is set only when it differs, so unchanged identifiers keep their selection and
        // layout.
        if (m_rows[index]->value() != rows[index].value)
            m_rows[index]->setValue(rows[index].value);
    }
    // New values change the rows' beside widths, so the label placement is chosen again.
    arrangeRows(RowReflow::rowWidth(this, width()));
}

void TradeInIdentifiersPanel::resizeEvent(QResizeEvent *event)
{
    GlassPanel::resizeEvent(event);
    arrangeRows(RowReflow::rowWidth(this, event->size().width()));
}

void TradeInIdentifiersPanel::arrangeRows(int rowWidth)
{
    // If even one row cannot fit its label beside its value, every row puts its label above. This
    // keeps the labels in one consistent layout.
    const bool above = std::any_of(
        m_rows.begin(), m_rows.end(), [&](const CopyableInfoRow *row) { return row->besideWidth() > rowWidth; });
    for (CopyableInfoRow *row : m_rows)
        row->setLabelAbove(above);
}

DeviceLockCheckRow::DeviceLockCheckRow(const QString &title, const QString &pillIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_pill(new DeviceLockStatusPill(this))
    , m_caption(wrappingLabel(QString(), TextStyle::caption, QFont::Normal, this))
{
    m_pill->setObjectName(pillIdentifier);
    m_caption->setObjectName(QStringLiteral("DeviceLockCheckCaption"));
    ViewStyle::applySecondary(m_caption);
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    // The title wraps and takes the spare width, so the pill keeps its size at the trailing edge.
    top->addWidget(wrappingLabel(title, TextStyle::callout, QFont::DemiBold, this), 1);
    top->addSpacing(4);
    top->addWidget(m_pill, 0, Qt::AlignVCenter);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(top);
    column->addWidget(m_caption);
    setAccessibleName(title);
}

void DeviceLockCheckRow::setPresentation(const DeviceLockRowPresentation &row)
{
    m_pill->setPresentation(row.pill);
    // Setting the caption text only when it differs avoids needless relayout.
    if (m_caption->text() != row.caption)
        m_caption->setText(row.caption);
}

TradeInLockCheckPanel::TradeInLockCheckPanel(QWidget *parent)
    : GlassPanel(parent)
{
    setObjectName(QStringLiteral("TradeInLockCheckPanel"));
    QVBoxLayout *column = panelColumn(this, 12, panelHeight);
    QWidget *inside = content();

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(heading(QStringLiteral("Lock Check"), QStringLiteral("lock.shield"), inside));
    header->addStretch(1);
    header->addSpacing(4);
    // The 14-pixel indicator stays hidden until setState reports that a check is in progress.
    m_busy = new BusyIndicator(14, inside);
    m_busy->setObjectName(QStringLiteral("TradeInLockCheckProgress"));
    m_busy->setAccessibleName(QStringLiteral("Checking device locks"));
    m_busy->hide();
    header->addWidget(m_busy, 0, Qt::AlignVCenter);
    m_refresh = smallButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), inside);
    m_refresh->setObjectName(QStringLiteral("TradeInLockCheckRefreshButton"));
    // The description tells this "Refresh" apart from the estimate's "Refresh" for assistive
    // tools.
    m_refresh->setAccessibleDescription(QStringLiteral("Lock Check"));
    connect(m_refresh, &QPushButton::clicked, this, &TradeInLockCheckPanel::refreshRequested);
    header->addWidget(m_refresh, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_iCloud = new DeviceLockCheckRow(QStringLiteral("iCloud"), QStringLiteral("TradeInICloudLockStatus"), inside);
    m_deviceManagement = new DeviceLockCheckRow(
        QStringLiteral("Device Management"), QStringLiteral("TradeInDeviceManagementLockStatus"), inside);
    m_freshness = new FreshnessText(inside);
    m_freshness->setObjectName(QStringLiteral("TradeInLockCheckFreshness"));
    column->addWidget(m_iCloud);
    column->addWidget(m_deviceManagement);
    column->addWidget(m_freshness);
}

void TradeInLockCheckPanel::setState(const DeviceLockCheckState &state, Date now, const QTimeZone &zone)
{
    // presentLockCheck turns the raw state into everything the panel shows, from the indicator and
    // the button to both rows and the time of the check.
    const LockCheckPresentation lock = presentLockCheck(state);
    m_busy->setVisible(lock.showsProgress);
    m_refresh->setEnabled(lock.refreshEnabled);
    m_iCloud->setPresentation(lock.iCloud);
    m_deviceManagement->setPresentation(lock.deviceManagement);
    // The lock status is always shown as not cached, unlike the estimate, which passes its own
    // flag.
    m_freshness->setContent(QStringLiteral("Lock status"), lock.checkedAt, false, now, zone);
}

} // namespace velmorant::ui
