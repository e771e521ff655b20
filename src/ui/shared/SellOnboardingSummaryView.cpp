/*
 * Shows the "My Mac" summary as a heading followed by a fixed set of label/value lines. The
 * constructor builds one hidden row and divider for every label of sellSummaryLabels, in that
 * order, and keeps them in m_lines at the same index as their label. setInputs then computes the
 * rows, writes each found value into its line and shows only the lines whose label appears. The
 * heading symbol follows the model family and is redrawn when it changes or when the palette
 * changes.
 */
#include "ui/shared/SellOnboardingSummaryView.h"

#include "ui/shared/DeviceSymbols.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace velmorant::ui {

SellOnboardingSummaryView::SellOnboardingSummaryView(QWidget *parent)
    : QWidget(parent)
    , m_symbol(modelFamilySymbol(QString()))
    , m_headingIcon(new QLabel(this))
    , m_heading(ViewStyle::label(QStringLiteral("My Mac"), TextStyle::title2, QFont::DemiBold, this))
{
    setObjectName(QStringLiteral("SellOnboardingSummary"));
    m_heading->setObjectName(QStringLiteral("SellOnboardingSummaryHeading"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *heading = new QHBoxLayout;
    heading->setContentsMargins(0, 0, 0, 8);
    heading->setSpacing(6);
    heading->addWidget(m_headingIcon, 0, Qt::AlignVCenter);
    heading->addWidget(m_heading, 1, Qt::AlignVCenter);
    column->addLayout(heading);

    // One line per possible label, in the summary's order; a summary shows a subset in that order.
    for (const QString &label : sellSummaryLabels()) {
        auto *row = new QWidget(this);
        row->setObjectName(sellSummaryRowIdentifier(label));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 9, 0, 9);
        line->setSpacing(10);
        QLabel *name = ViewStyle::label(label, TextStyle::callout, row);
        name->setObjectName(QStringLiteral("SellSummaryLabel"));
        // A fixed label column keeps every value starting at the same x, with long labels wrapping
        // inside the 118 width.
        Typography::setFixedWidth(name, labelColumnWidth);
        name->setWordWrap(true);
        ViewStyle::applySecondary(name);
        QLabel *value = ViewStyle::label(QString(), TextStyle::body, QFont::DemiBold, row);
        value->setObjectName(QStringLiteral("SellSummaryValue"));
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        line->addWidget(name, 0, Qt::AlignTop);
        line->addWidget(value, 1, Qt::AlignTop);
        auto *divider = new QFrame(this);
        divider->setFrameShape(QFrame::HLine);
        divider->setFrameShadow(QFrame::Plain);
        QPalette faint = divider->palette();
        // A plain HLine draws in the WindowText role, so tinting that role to the primary colour
        // at 0.12 gives a faint rule.
        faint.setColor(QPalette::WindowText, primaryColour(faint, 0.12));
        divider->setPalette(faint);
        column->addWidget(row);
        column->addWidget(divider);
        // Rows and dividers start hidden; only setInputs reveals them.
        row->hide();
        divider->hide();
        m_lines.push_back({ row, value, divider });
    }
    column->addStretch(1);
    applySymbol();
}

void SellOnboardingSummaryView::setInputs(
    const DeviceProfile &profile, const std::vector<SellOnboardingStep> &steps, const SellOnboardingDraft &draft)
{
    m_rows = sellSummaryRows(profile, steps, draft);
    const QString symbol = modelFamilySymbol(profile.modelName);
    if (symbol != m_symbol) {
        m_symbol = symbol;
        applySymbol();
    }
    const QStringList &labels = sellSummaryLabels();
    for (qsizetype index = 0; index < labels.size(); ++index) {
        // m_lines and the labels list share indexes because the constructor built exactly one line
        // per label, in that order.
        const Line &line = m_lines[std::size_t(index)];
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
            [&label = labels[index]](const SellSummaryRow &row) { return row.label == label; });
        const bool shown = found != m_rows.end();
        // Example: a "Year" row with value "2020" sets the Year line's text only if it differs,
        // then shows the line and its divider; a label with no row hides both and leaves its old
        // text in place.
        if (shown && line.value->text() != found->value) {
            const QSignalBlocker blocker(line.value);
            line.value->setText(found->value);
        }
        // The line reads as its value.
        if (shown)
            line.row->setAccessibleName(found->value);
        line.row->setVisible(shown);
        line.divider->setVisible(shown);
    }
}

void SellOnboardingSummaryView::applySymbol()
{
    // The icon is sized to the heading font's line height and drawn in the current palette's
    // primary colour, so that colour is baked into the pixmap.
    const int size = m_heading->fontMetrics().height();
    m_headingIcon->setPixmap(ViewStyle::symbolPixmap(m_symbol, size, primaryColour(palette())));
    m_headingIcon->setProperty("symbolName", m_symbol);
    m_heading->setProperty("symbolName", m_symbol);
}

void SellOnboardingSummaryView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A palette change needs a new pixmap because the old one still holds the previous primary
    // colour.
    if (event->type() == QEvent::PaletteChange)
        applySymbol();
}

} // namespace velmorant::ui
