#pragma once

#include "ui/dashboard/DashboardSection.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class SceneStorage;
class WindowFunctions;

// The main window's navigation: the selected section, the one remembered in scene storage and
// the last reported screen view, kept inside the visible sections; the window's start task, its
// activation task and its reactions to the store. Widgets show what it holds.
class DashboardNavigation : public QObject
{
    Q_OBJECT
public:
    static inline const QString selectionKey = QStringLiteral("VelmorantDashboardSelection");

    // The store outlives the window; the scene storage and window functions are the shell's.
    DashboardNavigation(std::shared_ptr<AppStore> store, SceneStorage &sceneStorage, WindowFunctions &windows,
        QObject *parent = nullptr);

    AppStore &store() const { return *m_store; }
    std::optional<DashboardSection> selection() const { return m_selection; }
    // The raw value kept in scene storage, "overview" when none was kept.
    QString storedSelectionID() const;
    const std::optional<QString> &lastTrackedScreen() const { return m_lastTrackedScreen; }

    // The visible sections for the store's values now.
    std::vector<DashboardSection> currentVisibleSections() const;
    // The section the detail column shows: the selection, else the first visible one, else overview.
    DashboardSection shownSection() const;

    // Sets and remembers the selection; a change emits selectionChanged(), whose reaction, run
    // from the event loop, reports the screen view.
    void setSelection(std::optional<DashboardSection> section);
    void selectDashboardSection(DashboardSection section) { setSelection(section); }
    // The first visible section (overview when none is) unless the selection is visible.
    void repairSelection();
    void restoreStoredSelection();
    // Consumes the store's section request: applied when visible, always cleared.
    void applyRequestedSection();
    // Battery when visible, else the first visible section, replacing any selection.
    void selectBatterySection();
    // Stores the section and reports it as a screen view.
    void recordSelection(std::optional<DashboardSection> section);
    // Reports a screen view unless it repeats the last one.
    void trackVisibleScreen(const QString &name);

    // A tapped battery notification: selected at once, or, while a start task has not yet
    // applied the stored selection and the pending request, right after it has.
    void requestBatterySection();

    // The window's start task: setup flag, activation policy, admin access, notification state,
    // the selection restored, repaired and the request applied, the screen view, stale coverage.
    // Runs detached; ends quietly once this object is gone.
    void startStartTask();
    // The same from the event loop, once the current change has been handled.
    void scheduleStartTask();
    // The main window became active: the quote-event drain, admin access, a repair.
    void sceneBecameActive();
    // Asks for admin access after onboarding (false without asking before). An answer is
    // written only when no newer check was sent and nothing was written since it was sent.
    QCoro::Task<void> refreshAdminPanelAccess();

    // Whether the battery service may be covered, read from the store at the moment of the call.
    bool isCoveredForBatteryService(NativeBatteryCondition condition) const;

    // Number of start tasks still running (for tests).
    int runningStartTasks() const { return m_runningStartTasks; }

Q_SIGNALS:
    void selectionChanged();
    // A start task or an activation task finished (for tests and the window).
    void startTaskFinished();
    void activationTaskFinished();

private:
    static QCoro::Task<void> runStartTask(QPointer<DashboardNavigation> self);
    static QCoro::Task<void> runActivationTask(QPointer<DashboardNavigation> self);
    void onSettingsChanged();
    void onAdminPanelAllowedChanged();
    void onRequestedSectionChanged();

    std::shared_ptr<AppStore> m_store;
    SceneStorage &m_sceneStorage;
    WindowFunctions &m_windows;

    std::optional<DashboardSection> m_selection = DashboardSection::overview;
    std::optional<QString> m_lastTrackedScreen;

    // The values the change reactions saw last.
    bool m_lastSellingMode = false;
    bool m_lastAdminPanelVisible = false;
    bool m_lastHasCompletedOnboarding = false;
    bool m_lastAdminPanelAllowed = false;
    std::optional<QString> m_lastRequestedSection;

    // Moved by every write of adminPanelAllowed and every access check sent.
    quint64 m_adminAccessGeneration = 0;
    // Start tasks that have not yet applied the stored selection and the request.
    int m_startTasksBeforeSelection = 0;
    int m_runningStartTasks = 0;
    bool m_heldBatteryRequest = false;
};

} // namespace velmorant::ui
