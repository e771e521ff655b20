#pragma once

#include "battery/BatteryCheckRecord.h"
#include "battery/BatteryHealthCheck.h"
#include "battery/BatteryMonitor.h"
#include "battery/BatteryMonitorSession.h"
#include "battery/BatteryNotice.h"
#include "battery/BatteryNotificationServicing.h"
#include "battery/BatteryPowerReading.h"
#include "battery/BatteryPreferences.h"
#include "battery/BatterySessionPersisting.h"
#include "battery/BatterySnapshot.h"
#include "battery/NativeBatteryHealthReading.h"
#include "battery/SystemBatteryHealthReading.h"
#include "core/Clock.h"
#include "core/DeviceInfoProviding.h"
#include "core/NotificationPreferenceState.h"
#include "platform/CancellationToken.h"
#include "platform/DesktopEntryLauncher.h"
#include "platform/FileOpener.h"
#include "platform/FrontmostApplicationSource.h"
#include "platform/SaveFileChooser.h"
#include "platform/SleepWakeSource.h"
#include "platform/ThermalStateSource.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmorant {

class SerialWorker;

// The one live owner of the battery state the battery screens show: a reading every 30 seconds,
// the guided health check and the battery monitor (their rules are BatteryHealthCheck's and
// BatteryMonitor's; the store runs their steps and carries out the effects), temperature alerts
// and the saved history. One refresh cycle runs at a time. Operations asked before the stored
// state has loaded wait for it and then run in order.
// Lives in a shared_ptr; operations in flight keep it alive, the refresh loop does not.
// Every published property emits its change signal on every assignment, equal or not.
class BatteryStore : public QObject, public std::enable_shared_from_this<BatteryStore>
{
    Q_OBJECT
public:
    // What the store reads and drives; every one is required. The owner builds the live ones.
    struct Services
    {
        std::shared_ptr<BatteryPowerReading> powerReader;
        std::shared_ptr<SystemBatteryHealthReading> nativeHealthReader;
        std::shared_ptr<BatteryNotificationServicing> notificationService;
        std::shared_ptr<BatterySessionPersisting> repository;
        std::shared_ptr<DeviceInfoProviding> deviceInfo;
        std::shared_ptr<ThermalStateSource> thermalState;
        std::shared_ptr<FrontmostApplicationSource> frontmostApplication;
        std::shared_ptr<SleepWakeSource> sleepWake;
        std::shared_ptr<Clock> clock;
        std::shared_ptr<SaveFileChooser> fileChooser;
        // For the screens' openReportFile, revealReportInFinder and openBatterySettings.
        std::shared_ptr<FileOpener> opener;
        std::shared_ptr<DesktopEntryLauncher> launcher;
    };

    static constexpr double refreshInterval = 30;

    // The threshold is limited to 30...45. The refresh loop starts at once: it loads the stored
    // history, ends or pauses what the last run left active, and refreshes every 30 seconds.
    // Throws std::invalid_argument when a service is missing.
    static std::shared_ptr<BatteryStore> create(
        bool temperatureAlertsEnabled, int temperatureAlertThresholdCelsius, Services services);
    ~BatteryStore() override;

    // Published state.
    const std::optional<BatterySnapshot> &snapshot() const { return m_snapshot; }
    const std::optional<NativeBatteryHealthReading> &nativeHealth() const { return m_nativeHealth; }
    const std::vector<BatteryCheckRecord> &checkHistory() const { return m_checkHistory.vector(); }
    const std::optional<BatteryCheckRecord> &activeCheck() const { return m_activeCheck; }
    const std::optional<BatteryMonitorSession> &activeMonitor() const { return m_activeMonitor; }
    const std::optional<QUrl> &lastMonitorReportURL() const { return m_lastMonitorReportURL; }
    const std::optional<Date> &lastMonitorCompletedAt() const { return m_lastMonitorCompletedAt; }
    const std::optional<QUrl> &lastIncompleteMonitorReportURL() const { return m_lastIncompleteMonitorReportURL; }
    NotificationPreferenceState notificationState() const { return m_notificationState; }
    bool temperatureAlertIsActive() const { return m_temperatureAlertIsActive; }
    const BatteryPreferences &preferences() const { return m_preferences; }
    // Publishes the value, then hands it to onPreferencesChanged.
    void setPreferences(const BatteryPreferences &preferences);
    const std::optional<QString> &alertMessage() const { return m_alertMessage; }
    // The screen clears the message when its alert is dismissed.
    void setAlertMessage(const std::optional<QString> &message);

    // Set by the owner after construction; called once for every change of the preferences.
    std::function<void(const BatteryPreferences &)> onPreferencesChanged;

    // One refresh cycle: reading, system health, permission, temperature alert, thermal state,
    // check step, monitor step, save. Called while a cycle runs, it waits for that one; one more
    // cycle then serves every request made meanwhile.
    QCoro::Task<void> refreshNow();
    QCoro::Task<void> refreshNativeHealth(bool force);
    void setTemperatureAlertsEnabled(bool enabled);
    void setTemperatureAlertThreshold(int celsius);
    // Copies the last complete report to a location the owner chooses; a call while one runs
    // does nothing.
    QCoro::Task<void> exportReport();

    QCoro::Task<void> startHealthCheck();
    QCoro::Task<void> beginHealthCheck();
    QCoro::Task<void> resumeHealthCheck();
    QCoro::Task<void> stopHealthCheck();
    QCoro::Task<void> startBatteryMonitor();
    QCoro::Task<void> stopBatteryMonitor();

    bool canStartBatteryActivity() const;
    bool isHealthCheckReadyToBegin() const;
    bool isMonitorReadyToBegin() const;
    std::optional<BatteryCheckRecord> latestCompletedCheck() const;

    // Sleep keeps the delay until the monitor's sleep event is saved.
    void handleSleep(SleepDelay delay = {});
    void handleWake();

    const Services &services() const { return m_services; }

    // Charge above 99 %, reported fully charged, on power.
    static bool isAtFullCharge(const std::optional<BatterySnapshot> &snapshot)
    {
        return velmorant::isAtFullCharge(snapshot);
    }

Q_SIGNALS:
    void snapshotChanged();
    void nativeHealthChanged();
    void checkHistoryChanged();
    void activeCheckChanged();
    void activeMonitorChanged();
    void lastMonitorReportURLChanged();
    void lastMonitorCompletedAtChanged();
    void lastIncompleteMonitorReportURLChanged();
    void notificationStateChanged();
    void temperatureAlertIsActiveChanged();
    void preferencesChanged();
    void alertMessageChanged();

private:
    struct Waiters;

    BatteryStore(bool temperatureAlertsEnabled, int temperatureAlertThresholdCelsius, Services services);

    static QCoro::Task<void> refreshLoop(
        std::weak_ptr<BatteryStore> store, std::shared_ptr<Clock> clock, CancellationToken token);
    static QCoro::Task<void> alertsSwitchedOn(std::weak_ptr<BatteryStore> store);
    static QCoro::Task<void> evaluateHolding(std::shared_ptr<BatteryStore> store);
    static QCoro::Task<void> saveHolding(std::shared_ptr<BatteryStore> store, SleepDelay delay);

    // Resumes once the stored state has loaded.
    QCoro::Task<void> whenLoaded();
    // Runs a cycle, or waits for the running one and then joins the next.
    QCoro::Task<void> serialCycle();
    QCoro::Task<void> runCycle();
    QCoro::Task<void> loadStoredState();
    QCoro::Task<void> evaluateTemperatureAlert();
    QCoro::Task<void> requestBatteryNotificationPermission();
    QCoro::Task<void> persistState();
    QCoro::Task<void> post(std::vector<BatteryNotice> notices);

    QCoro::Task<void> advanceHealthCheck();
    QCoro::Task<void> applyCheckStep(BatteryHealthCheck::Step step);

    void recordThermalState();
    QCoro::Task<void> advanceBatteryMonitor();
    QCoro::Task<void> applyMonitorStep(BatteryMonitor::Step step);
    // Publishes the ended monitor, writes its report and carries out what follows, unless a
    // start or a stop came meanwhile.
    QCoro::Task<void> endMonitor(BatteryMonitorSession monitor, BatteryMonitor::Ending ending);
    void recordMonitorEvent(BatterySessionEventKind kind, const QString &detail, const SleepDelay &delay);

    void setSnapshot(const std::optional<BatterySnapshot> &snapshot);
    void setNativeHealth(const std::optional<NativeBatteryHealthReading> &reading);
    void setCheckHistory(SharedVector<BatteryCheckRecord> history);
    void setActiveCheck(std::optional<BatteryCheckRecord> check);
    void setActiveMonitor(std::optional<BatteryMonitorSession> monitor);
    void setLastMonitorReportURL(const std::optional<QUrl> &location);
    void setLastMonitorCompletedAt(const std::optional<Date> &date);
    void setLastIncompleteMonitorReportURL(const std::optional<QUrl> &location);
    void setNotificationState(NotificationPreferenceState state);
    void setTemperatureAlertIsActive(bool active);

    std::optional<BatterySnapshot> m_snapshot;
    std::optional<NativeBatteryHealthReading> m_nativeHealth;
    // Shared with the state last handed to the repository until a check is added.
    SharedVector<BatteryCheckRecord> m_checkHistory;
    std::optional<BatteryCheckRecord> m_activeCheck;
    std::optional<BatteryMonitorSession> m_activeMonitor;
    std::optional<QUrl> m_lastMonitorReportURL;
    std::optional<Date> m_lastMonitorCompletedAt;
    std::optional<QUrl> m_lastIncompleteMonitorReportURL;
    NotificationPreferenceState m_notificationState = NotificationPreferenceState::notDetermined;
    bool m_temperatureAlertIsActive = false;
    BatteryPreferences m_preferences;
    std::optional<QString> m_alertMessage;

    Services m_services;
    CancellationToken m_refreshToken;
    bool m_hasLoadedState = false;
    bool m_loading = false;
    bool m_temperatureEpisodeNotified = false;
    std::optional<QString> m_lastThermalState;
    // Moved only by starting and stopping a check or a monitor, so an effect that suspended can
    // tell whether the user's operation came meanwhile.
    quint64 m_activityChanges = 0;
    int m_reportsBeingWritten = 0;
    quint64 m_cycleRequests = 0;
    quint64 m_cyclesServed = 0;
    bool m_cycleRunning = false;
    std::unique_ptr<Waiters> m_loadWaiters;
    std::unique_ptr<Waiters> m_cycleWaiters;
    std::unique_ptr<SerialWorker> m_exportWorker;
    bool m_isExporting = false;
};

// The desktop's power settings: the first installed of the known settings panels; else nothing.
void openBatterySettings(DesktopEntryLauncher &launcher);
// Opens the report with its default application; nothing without a location.
void openReportFile(FileOpener &opener, const std::optional<QUrl> &location);
// Shows the report selected in the file manager; nothing without a location.
void revealReportInFinder(FileOpener &opener, const std::optional<QUrl> &location);

} // namespace velmorant
