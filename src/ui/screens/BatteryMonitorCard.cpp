/*
 * Builds the battery view's monitor card and refreshes it from the store. buildMonitorCard lays
 * out a header with start and stop buttons, a fixed-width status column next to a BatteryChartView
 * that takes the remaining width, and a privacy note. It keeps every changing part in a
 * BatteryView member. refreshMonitor gives store readings to presentMonitor and applies the
 * resulting MonitorPresentation. It then rebuilds the chart's samples and domain from the store
 * and the clock. The build must run before the first refresh.
 */
#include "ui/screens/BatteryView.h"

#include "battery/BatteryStore.h"
#include "ui/screens/BatteryChartGeometry.h"
#include "ui/screens/BatteryChartView.h"
#include "ui/screens/BatteryParts.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/HeaderRowLayout.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velmorant::ui {

QWidget *BatteryView::buildMonitorCard()
{
    const QString identifier = QStringLiteral("BatteryMonitorCard");
    auto *content = new QWidget;
    QVBoxLayout *stack = ScreenWidgets::column(content, 16);

    HeaderRowLayout *header = BatteryParts::cardHeaderWithButtons(
        QStringLiteral("chart.xyaxis.line"), QStringLiteral("Battery Monitor"), content);
    // Button names come from the identifier, as in "BatteryMonitorCard.StartMonitoring".
    m_startMonitor = BatteryParts::named(
        prominentButton(QStringLiteral("Start Monitoring"), QStringLiteral("waveform.path.ecg"), content), identifier);
    m_stopMonitor
        = BatteryParts::named(destructiveButton(QStringLiteral("Stop Monitoring"), QString(), content), identifier);
    header->addWidget(m_startMonitor);
    header->addWidget(m_stopMonitor);
    connect(m_startMonitor, &QPushButton::clicked, this, [this] { run(&BatteryStore::startBatteryMonitor); });
    connect(m_stopMonitor, &QPushButton::clicked, this, [this] { run(&BatteryStore::stopBatteryMonitor); });
    stack->addLayout(header);

    auto *body = new QHBoxLayout;
    body->setSpacing(24);
    auto *status = new QWidget(content);
    // 330 wide, wider only when the report buttons need it in the desktop's font.
    Typography::setMinimumWidth(status, 330);
    // A fixed horizontal policy stops the status column from growing, so all extra width goes to
    // the chart, which is added with stretch 1.
    status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QVBoxLayout *statusColumn = ScreenWidgets::column(status, 10);
    m_monitorTitle = ViewStyle::label(QString(), TextStyle::title2, QFont::Bold, status);
    m_monitorTitle->setObjectName(QStringLiteral("BatteryMonitorStatusTitle"));
    m_monitorMessage = BatteryParts::wrapped(BatteryParts::secondaryLabel(QString(), TextStyle::callout, status));
    m_monitorMessage->setObjectName(QStringLiteral("BatteryMonitorStatusMessage"));
    statusColumn->addWidget(m_monitorTitle);
    statusColumn->addWidget(m_monitorMessage);
    m_monitorSettings = BatteryParts::linkButton(QStringLiteral("Open Battery Settings"), identifier, status);
    connect(
        m_monitorSettings, &QPushButton::clicked, this, [this] { openBatterySettings(*m_store->services().launcher); });
    statusColumn->addWidget(m_monitorSettings);
    m_lastCompleted = BatteryParts::secondaryLabel(QString(), TextStyle::caption, status);
    m_lastCompleted->setObjectName(QStringLiteral("BatteryMonitorLastCompleted"));
    statusColumn->addWidget(m_lastCompleted);

    m_reportRow = new QWidget(status);
    m_reportRow->setObjectName(QStringLiteral("BatteryMonitorReportRow"));
    auto *reports = new QHBoxLayout(m_reportRow);
    reports->setContentsMargins(0, 0, 0, 0);
    QPushButton *openLatest = BatteryParts::button(QStringLiteral("Open Latest Report"), identifier, m_reportRow);
    QPushButton *reveal = BatteryParts::button(QStringLiteral("Show in Folder"), identifier, m_reportRow);
    // The ellipsis stays in the object name: "BatteryMonitorCard.SaveaCopy…".
    QPushButton *save = BatteryParts::button(QStringLiteral("Save a Copy\u2026"), identifier, m_reportRow);
    for (QPushButton *action : { openLatest, reveal, save })
        reports->addWidget(action);
    // The stretch keeps the three report buttons packed at the leading edge.
    reports->addStretch(1);
    // Each reads the location at the press.
    connect(openLatest, &QPushButton::clicked, this,
        [this] { openReportFile(*m_store->services().opener, m_store->lastMonitorReportURL()); });
    connect(reveal, &QPushButton::clicked, this,
        [this] { revealReportInFinder(*m_store->services().opener, m_store->lastMonitorReportURL()); });
    // Saving goes through run and the store's exportReport, whereas opening and revealing call the
    // opener directly.
    connect(save, &QPushButton::clicked, this, [this] { run(&BatteryStore::exportReport); });
    statusColumn->addWidget(m_reportRow);
    // The incomplete-report button sits outside the report row, so its visibility is set apart
    // from the row's.
    m_incompleteReport = BatteryParts::button(QStringLiteral("Open Incomplete Report"), identifier, status);
    connect(m_incompleteReport, &QPushButton::clicked, this,
        [this] { openReportFile(*m_store->services().opener, m_store->lastIncompleteMonitorReportURL()); });
    statusColumn->addWidget(m_incompleteReport, 0, Qt::AlignLeft);
    // The trailing stretch keeps the status items at the top when the chart makes the row taller.
    statusColumn->addStretch(1);
    body->addWidget(status);

    m_chart = new BatteryChartView(content);
    body->addWidget(m_chart, 1);
    stack->addLayout(body);

    const BatteryParts::SymbolTitle privacy = BatteryParts::symbolTitle(QStringLiteral("lock"),
        QStringLiteral("Your report stays on this Mac. App activity shows which app was in front; it does not measure "
                       "each app\u2019s battery use."),
        TextStyle::caption, content, secondaryColour(palette()));
    // wrapped is called only for its effect on the label; its return value is not needed.
    BatteryParts::wrapped(privacy.title);
    ViewStyle::applySecondary(privacy.title);
    stack->addWidget(privacy.widget);
    return BatteryParts::card(identifier, content, nullptr);
}

void BatteryView::refreshMonitor()
{
    // For the report files, only whether each location exists reaches the presentation; the
    // locations themselves are read when a button is pressed.
    const MonitorPresentation monitor = presentMonitor(
        MonitorInputs { m_store->activeMonitor(), m_store->isMonitorReadyToBegin(), m_store->lastMonitorCompletedAt(),
            m_store->lastMonitorReportURL().has_value(), m_store->lastIncompleteMonitorReportURL().has_value() },
        m_zone);
    m_startMonitor->setVisible(monitor.showsStart);
    m_startMonitor->setEnabled(monitor.startEnabled);
    // Stop shows exactly when Start is hidden, so one of the two is always in the header.
    m_stopMonitor->setVisible(!monitor.showsStart);
    m_monitorTitle->setText(monitor.statusTitle);
    m_monitorMessage->setText(monitor.statusMessage);
    m_monitorSettings->setVisible(monitor.showsSettingsLink);
    m_lastCompleted->setVisible(monitor.lastCompletedText.has_value());
    m_lastCompleted->setText(monitor.lastCompletedText.value_or(QString()));
    m_reportRow->setVisible(monitor.showsReportRow);
    m_incompleteReport->setVisible(monitor.showsIncompleteReport);

    // The samples are rebuilt on every refresh from the active monitor and the store snapshot. The
    // domain comes from those samples and the clock's current time, and both are computed before
    // the samples are moved into the chart.
    std::vector<BatteryMonitorSample> samples
        = BatteryChartGeometry::plottedSamples(m_store->activeMonitor(), m_store->snapshot());
    const BatteryChartGeometry::Domain domain = BatteryChartGeometry::domain(samples, m_store->services().clock->now());
    m_chart->setSamples(std::move(samples), domain, m_zone);
    m_chart->setEmptyTextVisible(monitor.showsEmptyChartText);
}

} // namespace velmorant::ui
