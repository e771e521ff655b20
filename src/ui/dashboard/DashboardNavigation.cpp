/*
 * Keeps the dashboard's selected section within the sections visible for the store's current
 * values. It remembers the selection in scene storage, reports each screen view once and runs the
 * window's start and activation coroutines. Store signals feed the on…Changed reactions. Each
 * compares against the last value it saw and repairs the selection only on a real change. A start
 * task restores the stored selection, repairs it and applies any pending request, in that order.
 * Counters make a battery request that arrives meanwhile wait until that is done. A generation
 * number stops a stale admin-access answer from overwriting a newer value.
 */
#include "ui/dashboard/DashboardNavigation.h"

#include "store/AppStore.h"
#include "ui/shared/SceneStorage.h"
#include "ui/shared/WindowFunctions.h"

#include <QTimer>

#include <algorithm>

namespace velmorant::ui {

namespace {

bool contains(const std::vector<DashboardSection> &sections, DashboardSection section)
{
    return std::find(sections.begin(), sections.end(), section) != sections.end();
}

DashboardSection firstOrOverview(const std::vector<DashboardSection> &sections)
{
    // When nothing is visible, the overview is returned even though it is not in the list.
    return sections.empty() ? DashboardSection::overview : sections.front();
}

} // namespace

DashboardNavigation::DashboardNavigation(
    std::shared_ptr<AppStore> store, SceneStorage &sceneStorage, WindowFunctions &windows, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
    , m_sceneStorage(sceneStorage)
    , m_windows(windows)
{
    const AppSettings &settings = m_store->settings();
    // Seeded from the store, so the first change reaction compares against real values rather than
    // the field defaults.
    m_lastSellingMode = settings.orvantaModeEnabled;
    m_lastAdminPanelVisible = settings.adminPanelVisible;
    m_lastHasCompletedOnboarding = settings.hasCompletedOnboarding;
    m_lastAdminPanelAllowed = m_store->adminPanelAllowed();
    m_lastRequestedSection = m_store->requestedDashboardSectionID();

    // Each reaction acts only when its own value differs from the last one seen, so unrelated
    // writes do nothing.
    connect(m_store.get(), &AppStore::settingsChanged, this, &DashboardNavigation::onSettingsChanged);
    connect(m_store.get(), &AppStore::adminPanelAllowedChanged, this, &DashboardNavigation::onAdminPanelAllowedChanged);
    connect(m_store.get(), &AppStore::requestedDashboardSectionIDChanged, this,
        &DashboardNavigation::onRequestedSectionChanged);
    // The reaction records the selection as it is when it runs, after the step that changed it
    // has finished (a start task reports its own screen view first).
    connect(
        this, &DashboardNavigation::selectionChanged, this, [this] { recordSelection(m_selection); },
        Qt::QueuedConnection);
}

QString DashboardNavigation::storedSelectionID() const
{
    // An unparseable stored value is turned into overview later, by restoreStoredSelection.
    return m_sceneStorage.value(selectionKey).value_or(QStringLiteral("overview"));
}

std::vector<DashboardSection> DashboardNavigation::currentVisibleSections() const
{
    const AppSettings &settings = m_store->settings();
    return visibleDashboardSections(settings.orvantaModeEnabled, m_store->deviceProfile().hasInternalBattery,
        settings.adminPanelVisible, m_store->adminPanelAllowed());
}

DashboardSection DashboardNavigation::shownSection() const
{
    return m_selection.value_or(firstOrOverview(currentVisibleSections()));
}

void DashboardNavigation::setSelection(std::optional<DashboardSection> section)
{
    // An unchanged selection stores nothing, emits no signal and reports no screen view.
    if (section == m_selection)
        return;
    m_selection = section;
    // Remembered at once, so a start task that begins before the reaction restores this one.
    if (section)
        m_sceneStorage.setValue(selectionKey, rawValue(*section));
    Q_EMIT selectionChanged();
}

void DashboardNavigation::repairSelection()
{
    const std::vector<DashboardSection> visible = currentVisibleSections();
    // A visible selection is kept as it is, even when it is not the first visible section.
    if (m_selection && contains(visible, *m_selection))
        return;
    setSelection(firstOrOverview(visible));
}

void DashboardNavigation::restoreStoredSelection()
{
    // An unknown stored id falls back to overview. A following repairSelection replaces that if
    // overview is hidden.
    setSelection(parseDashboardSection(storedSelectionID()).value_or(DashboardSection::overview));
}

void DashboardNavigation::applyRequestedSection()
{
    const std::optional<QString> request = m_store->requestedDashboardSectionID();
    if (!request)
        return;
    const std::optional<DashboardSection> section = parseDashboardSection(*request);
    // A request for a hidden or unparseable section is dropped, not held.
    if (section && contains(currentVisibleSections(), *section))
        setSelection(section);
    // Cleared even when it was not applied, so a request acts at most once.
    m_store->setRequestedDashboardSectionID(std::nullopt);
}

void DashboardNavigation::selectBatterySection()
{
    const std::vector<DashboardSection> visible = currentVisibleSections();
    setSelection(contains(visible, DashboardSection::battery) ? DashboardSection::battery : firstOrOverview(visible));
}

void DashboardNavigation::recordSelection(std::optional<DashboardSection> section)
{
    if (!section)
        return;
    m_sceneStorage.setValue(selectionKey, rawValue(*section));
    trackVisibleScreen(rawValue(*section));
}

void DashboardNavigation::trackVisibleScreen(const QString &name)
{
    // Two start tasks reporting the same screen produce a single report.
    if (m_lastTrackedScreen == name)
        return;
    m_lastTrackedScreen = name;
    m_store->trackScreenView(name);
}

void DashboardNavigation::requestBatterySection()
{
    // Held while any start task has not yet restored the stored selection, because that restore
    // would overwrite the battery choice.
    if (m_startTasksBeforeSelection > 0) {
        m_heldBatteryRequest = true;
        return;
    }
    selectBatterySection();
}

bool DashboardNavigation::isCoveredForBatteryService(NativeBatteryCondition condition) const
{
    // Every input is read from the store at call time; nothing is cached here.
    return coverageMatchesDevice(condition, m_store->coverageRecord(), m_store->deviceProfile().serialNumber,
        m_store->settings().orvantaModeEnabled, m_store->clock().now(), m_store->timeZone());
}

void DashboardNavigation::startStartTask()
{
    // Both counts rise before the task begins, so the Counts guard in runStartTask can lower them
    // on any exit.
    ++m_runningStartTasks;
    ++m_startTasksBeforeSelection;
    runStartTask(QPointer<DashboardNavigation>(this));
}

void DashboardNavigation::scheduleStartTask()
{
    // Counted from now, so a battery request in between waits for this run.
    ++m_runningStartTasks;
    ++m_startTasksBeforeSelection;
    // The timer's context object is this, so Qt drops the callback if this object is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { runStartTask(QPointer<DashboardNavigation>(this)); });
}

void DashboardNavigation::sceneBecameActive()
{
    runActivationTask(QPointer<DashboardNavigation>(this));
}

QCoro::Task<void> DashboardNavigation::runStartTask(QPointer<DashboardNavigation> self)
{
    // Keeps the counts right however the task ends.
    struct Counts
    {
        // Held as a QPointer, so the decrements are skipped once the object is gone.
        QPointer<DashboardNavigation> self;
        bool beforeSelection = true;
        void selectionApplied()
        {
            // beforeSelection makes this decrement happen once, whether it comes from the explicit
            // call after the selection or from the destructor.
            if (self && beforeSelection)
                --self->m_startTasksBeforeSelection;
            beforeSelection = false;
        }
        ~Counts()
        {
            selectionApplied();
            if (self)
                --self->m_runningStartTasks;
        }
    } counts { self };

    {
        // Runs before the first suspension, while the caller still holds this object.
        AppStore &store = self->store();
        self->m_windows.setSetupIncomplete(!store.settings().hasCompletedOnboarding);
        self->m_windows.applyActivationPolicy();
    }

    auto access = self->refreshAdminPanelAccess();
    // After each suspension the object may be gone, so self is checked again.
    co_await std::move(access);
    if (!self)
        co_return;

    // Copied so the store stays alive for the later calls, even after this object is destroyed.
    std::shared_ptr<AppStore> store = self->m_store;
    auto notificationState = store->refreshNotificationState();
    co_await std::move(notificationState);
    if (!self)
        co_return;

    // Restore, then repair in case the stored section is now hidden, then let a pending request
    // override both.
    self->restoreStoredSelection();
    self->repairSelection();
    self->applyRequestedSection();
    counts.selectionApplied();
    // A held battery request runs only once no other start task is still before its selection.
    // That stops a later restore from undoing it.
    if (self->m_heldBatteryRequest && self->m_startTasksBeforeSelection == 0) {
        self->m_heldBatteryRequest = false;
        self->selectBatterySection();
    }

    // Before onboarding, the screen view is "onboarding" whatever the selection.
    if (store->settings().hasCompletedOnboarding) {
        const std::vector<DashboardSection> visible = self->currentVisibleSections();
        self->trackVisibleScreen(rawValue(self->m_selection.value_or(firstOrOverview(visible))));
    } else {
        self->trackVisibleScreen(QStringLiteral("onboarding"));
    }
    store->refreshCoverageIfStale();
    Q_EMIT self->startTaskFinished();
}

QCoro::Task<void> DashboardNavigation::runActivationTask(QPointer<DashboardNavigation> self)
{
    // The drain starts before the access check, so it does not wait for the answer.
    self->m_store->startInstantQuoteEventDrain();
    auto access = self->refreshAdminPanelAccess();
    co_await std::move(access);
    if (!self)
        co_return;
    self->repairSelection();
    Q_EMIT self->activationTaskFinished();
}

QCoro::Task<void> DashboardNavigation::refreshAdminPanelAccess()
{
    QPointer<DashboardNavigation> self(this);
    std::shared_ptr<AppStore> store = m_store;
    if (!store->settings().hasCompletedOnboarding) {
        store->setAdminPanelAllowed(false);
        co_return;
    }
    // For example, check A is sent with generation 1 and check B with generation 2. When A's
    // answer arrives the generation is 2, so A's answer is dropped.
    const quint64 sent = ++m_adminAccessGeneration;
    auto asking = store->adminPanelAccessChecker().isAdminPanelAllowed();
    const bool allowed = co_await std::move(asking);
    // A newer check, a reset or the store's own write since this one was sent outranks it.
    if (!self || self->m_adminAccessGeneration != sent)
        co_return;
    store->setAdminPanelAllowed(allowed);
}

void DashboardNavigation::onSettingsChanged()
{
    const AppSettings &settings = m_store->settings();
    if (settings.orvantaModeEnabled != m_lastSellingMode) {
        m_lastSellingMode = settings.orvantaModeEnabled;
        // A change of selling mode also changes the activation policy, not only the visible
        // sections.
        m_windows.applyActivationPolicy();
        repairSelection();
    }
    if (settings.adminPanelVisible != m_lastAdminPanelVisible) {
        m_lastAdminPanelVisible = settings.adminPanelVisible;
        repairSelection();
    }
    // A flip in either direction runs the start task again, which re-reads onboarding for the
    // setup flag and the screen view.
    if (settings.hasCompletedOnboarding != m_lastHasCompletedOnboarding) {
        m_lastHasCompletedOnboarding = settings.hasCompletedOnboarding;
        // Runs after the reactions to what the same flow writes next (its section request).
        scheduleStartTask();
    }
}

void DashboardNavigation::onAdminPanelAllowedChanged()
{
    // Every write, even of the same value, moves the generation, so an access check still in
    // flight is discarded.
    ++m_adminAccessGeneration;
    const bool allowed = m_store->adminPanelAllowed();
    if (allowed == m_lastAdminPanelAllowed)
        return;
    m_lastAdminPanelAllowed = allowed;
    repairSelection();
}

void DashboardNavigation::onRequestedSectionChanged()
{
    const std::optional<QString> request = m_store->requestedDashboardSectionID();
    // Repeated notifications with the same request are ignored.
    if (request == m_lastRequestedSection)
        return;
    m_lastRequestedSection = request;
    applyRequestedSection();
}

} // namespace velmorant::ui
