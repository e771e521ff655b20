/*
 * Builds the coverage card. A header grid holds a shield heading and the status pill, above a
 * vertical stack of status text, warranty line, optional service-plan line and freshness caption.
 * `setContent` fills every part from an optional coverage record; without one it uses the unknown
 * status and placeholder texts. Both `setContent` and `resizeEvent` end in `placePill`.
 * `placePill` moves the pill between the heading's row and a full-width row below it only when the
 * needed width crosses the available one. `m_pillBeside` starts true to match where the
 * constructor puts the pill.
 */
#include "ui/shared/CoverageStatusContent.h"

#include "ui/shared/FreshnessText.h"
#include "ui/shared/StatusPill.h"
#include "ui/shared/ViewStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velmorant::ui {

CoverageStatusContent::CoverageStatusContent(QWidget *parent)
    : QWidget(parent)
    , m_pill(new StatusPill(CoverageRecord::Status::unknown, this))
    , m_status(ViewStyle::label(QString(), TextStyle::title3, QFont::DemiBold, this))
    , m_warranty(ViewStyle::label(QString(), TextStyle::body, this))
    , m_servicePlan(ViewStyle::label(QString(), TextStyle::body, this))
    , m_freshness(new FreshnessText(this))
{
    m_pill->setObjectName(QStringLiteral("CoverageStatusPill"));
    m_status->setObjectName(QStringLiteral("CoverageStatusTitle"));
    m_warranty->setObjectName(QStringLiteral("CoverageWarrantyText"));
    m_servicePlan->setObjectName(QStringLiteral("CoverageServicePlanText"));
    m_freshness->setObjectName(QStringLiteral("CoverageFreshness"));
    m_status->setWordWrap(true);
    m_warranty->setWordWrap(true);
    m_servicePlan->setWordWrap(true);
    ViewStyle::applySecondary(m_warranty);
    ViewStyle::applySecondary(m_servicePlan);

    m_heading = new QWidget(this);
    auto *icon = new QLabel(m_heading);
    QLabel *heading = ViewStyle::label(QStringLiteral("Coverage"), TextStyle::headline, m_heading);
    icon->setPixmap(ViewStyle::symbolPixmap(
        QStringLiteral("shield"), heading->fontMetrics().height(), palette().color(QPalette::WindowText)));
    icon->setProperty("symbolName", QStringLiteral("shield"));
    auto *headingRow = new QHBoxLayout(m_heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->addWidget(icon);
    headingRow->addWidget(heading);
    m_header = new QGridLayout;
    m_header->setContentsMargins(0, 0, 0, 0);
    // Vertical spacing only shows once the pill has moved to row 1.
    m_header->setVerticalSpacing(8);
    m_header->addWidget(m_heading, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    m_header->addWidget(m_pill, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    // The stretching second column keeps the pill at the right edge while it sits beside the
    // heading.
    m_header->setColumnStretch(1, 1);
    QGridLayout *header = m_header;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addLayout(header);
    layout->addWidget(m_status);
    layout->addWidget(m_warranty);
    layout->addWidget(m_servicePlan);
    layout->addWidget(m_freshness);
}

void CoverageStatusContent::setContent(const std::optional<CoverageRecord> &coverage,
    const ServicePlanDisplayState &servicePlan, bool isCached, Date now, const QTimeZone &zone)
{
    // No record means the unknown status rather than one computed from `now` and `zone`.
    m_pill->setStatus(coverage ? coverage->status(now, zone) : CoverageRecord::Status::unknown);
    m_status->setText(coverage ? coverage->servicePlanStatus : QStringLiteral("Not checked"));
    // At most two lines of the service's text.
    m_status->setMaximumHeight(m_status->fontMetrics().lineSpacing() * 2 + 2);
    m_warranty->setText(
        coverage ? coverage->warrantyExpiryText(now, zone) : QStringLiteral("Check coverage to see warranty status."));
    const std::optional<QString> planLine = servicePlanLine(coverage, servicePlan, now, zone);
    // The line is emptied and hidden when `servicePlanLine` has nothing to say, so no blank row
    // keeps its spacing.
    m_servicePlan->setText(planLine.value_or(QString()));
    m_servicePlan->setVisible(planLine.has_value());
    // The check date goes along only with a record; without one the caption gets `std::nullopt`.
    m_freshness->setContent(QStringLiteral("Coverage"),
        coverage ? std::optional<Date>(coverage->checkedAt) : std::nullopt, isCached, now, zone);
    // A new status can change the pill's size hint, so placement is judged again at the current
    // width.
    placePill(width());
}

void CoverageStatusContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePill(event->size().width());
}

void CoverageStatusContent::placePill(int width)
{
    // Heading hint plus grid spacing plus pill hint: e.g. 120 + 6 + 90 = 216, so at a width of 200
    // the pill goes below.
    const int needed = m_heading->sizeHint().width() + m_header->horizontalSpacing() + m_pill->sizeHint().width();
    const bool beside = needed <= width;
    // Returning when nothing changes avoids re-adding the pill on every resize.
    if (beside == m_pillBeside)
        return;
    m_pillBeside = beside;
    // The pill leaves its cell before being added at the new one, so it is never in the grid
    // twice.
    m_header->removeWidget(m_pill);
    if (beside)
        m_header->addWidget(m_pill, 0, 1, Qt::AlignRight | Qt::AlignVCenter);
    else
        m_header->addWidget(m_pill, 1, 0, 1, 2, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace velmorant::ui
