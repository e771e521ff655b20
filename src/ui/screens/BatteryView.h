#pragma once

#include "ui/screens/BatteryPresentation.h"
#include "ui/shared/DashboardScreenContext.h"

#include <QCoroTask>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QTimeZone>

#include <array>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;

namespace velmorant {
class BatteryStore;
}

namespace velmorant::ui {

class BatteryChartView;
class GlassPanel;
class StateMessage;

// The battery section: the summary, the covered-service banner, the Charge Limit and Temperature
// Alerts cards, the notifications-off notice, the health check and the battery monitor. Builds
// its children once; every change the store publishes schedules one refresh() for the pass.
// Each showing asks the store for a fresh reading, and the "Battery" alert shows the store's
// message while the screen is visible.
class BatteryView : public QScrollArea
{
    Q_OBJECT
public:
    BatteryView(
        std::shared_ptr<BatteryStore> store, BatteryScreenActions actions, QTimeZone zone, QWidget *parent = nullptr);
    ~BatteryView() override;

    // Re-presents from the store as it is now.
    void refresh();

    BatteryChartView *chart() const { return m_chart; }
    // The open "Battery" alert, if any.
    QMessageBox *alert() const { return m_alert; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildSummary();
    QWidget *buildBanner();
    QWidget *buildChargeLimitCard();
    QWidget *buildTemperatureCard();
    QWidget *buildNotice();
    QWidget *buildCheckCard();
    QWidget *buildMonitorCard();

    void scheduleRefresh();
    void refreshSummary();
    void refreshCards();
    void refreshCheck();
    void refreshMonitor();
    // Opens, updates or closes the alert to follow the store's message and the visibility.
    void refreshAlert();
    void closeAlert();
    void alertFinished();
    // Runs a store operation detached; the task holds the store.
    void run(QCoro::Task<void> (BatteryStore::*operation)());

    std::shared_ptr<BatteryStore> m_store;
    BatteryScreenActions m_actions;
    QTimeZone m_zone;
    bool m_refreshScheduled = false;
    bool m_hasReadSnapshot = false;
    QPointer<QMessageBox> m_alert;

    // Summary and banner.
    GlassPanel *m_summary = nullptr;
    QLabel *m_chargeSymbol = nullptr;
    QLabel *m_chargeText = nullptr;
    QLabel *m_powerSource = nullptr;
    QLabel *m_capacity = nullptr;
    QLabel *m_cycles = nullptr;
    QWidget *m_badge = nullptr;
    QLabel *m_badgeSymbol = nullptr;
    QLabel *m_badgeText = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerSymbol = nullptr;

    // Charge Limit and Temperature Alerts.
    QWidget *m_limitBody = nullptr;
    QLabel *m_limitSetting = nullptr;
    QWidget *m_noLimitBody = nullptr;
    QAbstractButton *m_alertsSwitch = nullptr;
    QComboBox *m_threshold = nullptr;
    QLabel *m_temperature = nullptr;
    QWidget *m_alertLine = nullptr;
    QLabel *m_alertLineText = nullptr;
    StateMessage *m_notice = nullptr;

    // Health check.
    QPushButton *m_setUp = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_resume = nullptr;
    QPushButton *m_stop = nullptr;
    std::array<QLabel *, 4> m_stepSymbols {};
    QWidget *m_phaseBlock = nullptr;
    QLabel *m_phaseTitle = nullptr;
    QLabel *m_phaseInstruction = nullptr;
    QPushButton *m_checkSettings = nullptr;
    QLabel *m_comparison = nullptr;

    // Monitor.
    QPushButton *m_startMonitor = nullptr;
    QPushButton *m_stopMonitor = nullptr;
    QLabel *m_monitorTitle = nullptr;
    QLabel *m_monitorMessage = nullptr;
    QPushButton *m_monitorSettings = nullptr;
    QLabel *m_lastCompleted = nullptr;
    QWidget *m_reportRow = nullptr;
    QPushButton *m_incompleteReport = nullptr;
    BatteryChartView *m_chart = nullptr;
};

} // namespace velmorant::ui
