/*
 * Builds the main window's content as a stacked "gate" of three pages: onboarding, the
 * questionnaire, or a splitter with the section sidebar and a detail column. Navigation state
 * lives in DashboardNavigation. Its selectionChanged signal updates the sidebar highlight and the
 * detail screen, and store changes rebuild the gate, the sidebar list and the detail together.
 * Gate pages and section screens are built only when the gate or the shown section changes.
 * Replaced pages are retired with a deferred delete. An event filter on the top-level window
 * reports each activation to navigation.
 */
#include "ui/dashboard/DashboardView.h"

#include "store/AppStore.h"
#include "ui/dashboard/DashboardNavigation.h"
#include "ui/shared/ItemRoles.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/Typography.h"
#include "ui/shared/WindowFunctions.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// Role that holds each sidebar item's raw section value.
constexpr int sectionRole = Qt::UserRole;

// Returns an auto-raised button with text beside its icon. The same text serves as its label,
// accessible name and tooltip.
QToolButton *toolbarButton(const QString &text, const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAccessibleName(text);
    button->setToolTip(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    SymbolCatalog::apply(button, symbol);
    return button;
}

// Takes a page out now and frees it once the event loop runs again: the page may be replaced
// inside one of its own handlers (a click that finishes onboarding or resets the data), which
// goes on running after the store's signal returns.
void retire(QWidget *page)
{
    // A null page is allowed, so callers can retire a slot that was never filled.
    if (!page)
        return;
    page->hide();
    // Unparenting takes the page out of its holder and layout at once, before deleteLater frees
    // it.
    page->setParent(nullptr);
    page->deleteLater();
}

QWidget *holder(QWidget *parent)
{
    // A zero-margin column, so the single page added to it fills the gate.
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    return page;
}

#ifdef VELMORANT_TEST_HOOKS
// Lets a run of the real program open any screen, once per process. Requested when the first
// start task has finished: admin access is answered by then, and a request for a section not
// yet visible (Admin, before the answer) would be dropped.
void applyTestSectionAfterStart(DashboardNavigation &navigation)
{
    // Runs only when the variable is set, and at most once per process even if several dashboards
    // are built.
    static bool applied = false;
    if (applied || qEnvironmentVariableIsEmpty("VELMORANT_TEST_SECTION"))
        return;
    // The connection is kept in a shared pointer so the lambda can disconnect itself on its first
    // run.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(&navigation, &DashboardNavigation::startTaskFinished, &navigation, [&navigation, once] {
        QObject::disconnect(*once);
        // Checked again because a second dashboard may have applied the section between connecting
        // and firing.
        if (applied)
            return;
        applied = true;
        navigation.store().setRequestedDashboardSectionID(qEnvironmentVariable("VELMORANT_TEST_SECTION"));
    });
}
#endif

} // namespace

// The toolbar buttons and the title label start without a parent and are moved into the detail
// column below.
DashboardView::DashboardView(std::shared_ptr<AppStore> store, SceneStorage &sceneStorage, WindowFunctions &windows,
    ScreenServices services, QWidget *parent)
    : QWidget(parent)
    , m_store(std::move(store))
    , m_sceneStorage(sceneStorage)
    , m_windows(windows)
    , m_services(std::move(services))
    , m_navigation(new DashboardNavigation(m_store, sceneStorage, windows, this))
    , m_gate(new QStackedWidget(this))
    , m_onboardingHolder(holder(m_gate))
    , m_questionnaireHolder(holder(m_gate))
    , m_splitView(new QSplitter(Qt::Horizontal, m_gate))
    , m_sidebar(new QListWidget(m_splitView))
    , m_title(new QLabel(QStringLiteral("Velmorant")))
    , m_refreshButton(toolbarButton(QStringLiteral("Refresh Device"), QStringLiteral("arrow.clockwise"),
          QStringLiteral("DashboardRefreshDeviceButton"), nullptr))
    , m_settingsButton(toolbarButton(
          QStringLiteral("Settings"), QStringLiteral("gearshape"), QStringLiteral("DashboardSettingsButton"), nullptr))
    , m_toolbar(new QHBoxLayout)
    , m_screenLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("VelmorantDashboard"));
    m_gate->setObjectName(QStringLiteral("DashboardGate"));
    m_splitView->setObjectName(QStringLiteral("DashboardSplitView"));
    // Stack order: onboarding holder, questionnaire holder, then the split view; refreshGate picks
    // between them by widget, not by index.
    m_gate->addWidget(m_onboardingHolder);
    m_gate->addWidget(m_questionnaireHolder);
    m_gate->addWidget(m_splitView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_gate);

    m_sidebar->setObjectName(QStringLiteral("DashboardSidebar"));
    m_sidebar->setAccessibleName(QStringLiteral("Velmorant"));
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    m_sidebar->setIconSize(QSize(18, 18));
    // The sidebar never narrows below 180, measured through the typography helper.
    Typography::setMinimumWidth(m_sidebar, 180);
    // Row changes are the only path from the sidebar to navigation.
    connect(m_sidebar, &QListWidget::currentRowChanged, this, &DashboardView::onSidebarRowChanged);
    // Assistive technology selects a row without making it the current one.
    connect(m_sidebar, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem *> selected = m_sidebar->selectedItems();
        // setCurrentItem then emits currentRowChanged, which updates navigation through
        // onSidebarRowChanged.
        if (selected.size() == 1 && m_sidebar->currentItem() != selected.front())
            m_sidebar->setCurrentItem(selected.front());
    });

    auto *detail = new QWidget(m_splitView);
    detail->setObjectName(QStringLiteral("DashboardDetail"));
    m_title->setParent(detail);
    m_title->setObjectName(QStringLiteral("DashboardDetailTitle"));
    Typography::setFont(m_title, { TextStyle::title2, QFont::DemiBold });
    m_refreshButton->setParent(detail);
    m_settingsButton->setParent(detail);
    m_toolbar->addWidget(m_title);
    m_toolbar->addStretch(1);
    m_toolbar->addWidget(m_refreshButton);
    m_toolbar->addWidget(m_settingsButton);
    auto *detailLayout = new QVBoxLayout(detail);
    detailLayout->addLayout(m_toolbar);
    detailLayout->addLayout(m_screenLayout, 1);
    m_screenLayout->setContentsMargins(0, 0, 0, 0);
    // m_splitView is stored as a plain QWidget but is always the QSplitter built in the
    // initializer list.
    auto *splitter = static_cast<QSplitter *>(m_splitView);
    splitter->setChildrenCollapsible(false);
    // Extra width goes to the detail column (index 1); the sidebar keeps its size.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    connect(m_refreshButton, &QToolButton::clicked, this, [this] { m_store->refreshLocalDeviceInfo(); });
    connect(m_settingsButton, &QToolButton::clicked, this, [this] { m_windows.openSettings(); });

    // A selection change touches only the highlight and the detail; the gate and the list of
    // sections stay as they are.
    connect(m_navigation, &DashboardNavigation::selectionChanged, this, [this] {
        refreshSidebarSelection();
        refreshDetail();
    });
    // The gate runs first because refreshDetail reads m_gatePage to decide whether any screen
    // should exist.
    const auto refreshAll = [this] {
        refreshGate();
        refreshSidebar();
        refreshDetail();
    };
    connect(m_store.get(), &AppStore::settingsChanged, this, refreshAll);
    connect(m_store.get(), &AppStore::adminPanelAllowedChanged, this, refreshAll);
    connect(m_store.get(), &AppStore::deviceProfileChanged, this, refreshAll);

    // First fill, before the start task is scheduled.
    refreshAll();
    watchWindow();
#ifdef VELMORANT_TEST_HOOKS
    // Connected before scheduleStartTask below, so the connection is in place before the task can
    // finish.
    applyTestSectionAfterStart(*m_navigation);
#endif
    m_navigation->scheduleStartTask();
}

DashboardView::~DashboardView()
{
    // The QPointer is null if the window has already been destroyed, so the filter is removed only
    // from a live window.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

void DashboardView::selectBatterySection()
{
    m_navigation->requestBatterySection();
}

BatteryScreenActions DashboardView::batteryScreenActions()
{
    // Guarded pointer, so actions that a screen keeps after navigation is gone return false or do
    // nothing.
    QPointer<DashboardNavigation> navigation(m_navigation);
    return BatteryScreenActions {
        .isCoveredForBatteryService =
            [navigation](NativeBatteryCondition condition) {
                return navigation && navigation->isCoveredForBatteryService(condition);
            },
        .onContactSupport =
            [navigation] {
                if (navigation)
                    navigation->selectDashboardSection(DashboardSection::support);
            },
        .onViewCoverage =
            [navigation] {
                if (navigation)
                    navigation->selectDashboardSection(DashboardSection::register_);
            },
    };
}

DashboardScreenContext DashboardView::context()
{
    // Built fresh for each page, including a new set of battery actions.
    return DashboardScreenContext {
        .store = m_store,
        .sceneStorage = &m_sceneStorage,
        .windows = &m_windows,
        .battery = batteryScreenActions(),
        .transport = m_services.transport,
        .webContent = m_services.webContent,
        .updater = m_services.updater,
        .quit = m_services.quit,
        .links = m_services.links,
    };
}

void DashboardView::watchWindow()
{
    // Before the view is placed inside a window, window() is the view itself; showEvent calls this
    // again so the real top-level is watched.
    QWidget *current = window();
    if (current == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = current;
    // Installed only when the window changes, so each window gets one filter.
    m_watchedWindow->installEventFilter(this);
}

void DashboardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchWindow();
}

bool DashboardView::eventFilter(QObject *watched, QEvent *event)
{
    // Only activation of the watched top-level window counts; the event is never consumed.
    if (watched == m_watchedWindow && event->type() == QEvent::WindowActivate)
        m_navigation->sceneBecameActive();
    return QWidget::eventFilter(watched, event);
}

void DashboardView::refreshGate()
{
    const AppSettings &settings = m_store->settings();
    // Onboarding wins over a saved draft: with onboarding incomplete and a draft saved, the
    // onboarding page is still shown.
    m_gatePage = !settings.hasCompletedOnboarding ? GatePage::onboarding
        : settings.sellOnboardingDraft            ? GatePage::questionnaire
                                                  : GatePage::splitView;
    // A page is built only when the gate moves to it, so a settings save keeps what is typed.
    if (m_builtGatePage == m_gatePage)
        return;
    // m_builtGatePage starts empty, so the first call always builds a page.
    m_builtGatePage = m_gatePage;
    // The previous gate page goes away even when moving to the split view, which needs no page of
    // its own.
    retire(m_gateContent);
    m_gateContent = nullptr;
    switch (m_gatePage) {
    case GatePage::onboarding:
        m_gateContent = makeOnboardingPage(context(), m_onboardingHolder);
        // The page is already parented to its holder; adding it to the holder's layout sizes it to
        // fill the holder.
        m_onboardingHolder->layout()->addWidget(m_gateContent);
        m_gate->setCurrentWidget(m_onboardingHolder);
        break;
    case GatePage::questionnaire:
        m_gateContent = makeQuestionnairePage(context(), m_questionnaireHolder);
        m_questionnaireHolder->layout()->addWidget(m_gateContent);
        m_gate->setCurrentWidget(m_questionnaireHolder);
        break;
    case GatePage::splitView:
        m_gate->setCurrentWidget(m_splitView);
        break;
    }
}

void DashboardView::refreshSidebar()
{
    const std::vector<DashboardSection> sections = m_navigation->currentVisibleSections();
    // An unchanged list keeps the items and the current row as they are.
    if (sections == m_sidebarSections)
        return;
    m_sidebarSections = sections;
    // Refilling the list would report selection changes of its own.
    const QSignalBlocker blocker(m_sidebar);
    m_sidebar->clear();
    for (DashboardSection section : sections) {
        auto *item = new QListWidgetItem(SymbolCatalog::icon(symbol(section)), title(section), m_sidebar);
        // Each item holds its raw value, an identifier for lookup, and the title for assistive
        // technology.
        item->setData(sectionRole, rawValue(section));
        item->setData(IdentifierRole, sidebarIdentifier(section));
        item->setData(Qt::AccessibleTextRole, title(section));
    }
    // Still inside the blocker, so restoring the highlighted row does not write back into
    // navigation.
    refreshSidebarSelection();
}

void DashboardView::refreshSidebarSelection()
{
    const QSignalBlocker blocker(m_sidebar);
    // Stays -1 when nothing is selected or the selected section is not in the list, for example
    // Admin after admin access is withdrawn.
    int row = -1;
    if (const std::optional<DashboardSection> selection = m_navigation->selection()) {
        for (size_t index = 0; index < m_sidebarSections.size(); ++index) {
            if (m_sidebarSections[index] == *selection)
                row = int(index);
        }
    }
    // Signals are blocked, so moving the highlight here never calls setSelection.
    m_sidebar->setCurrentRow(row);
    if (row < 0)
        m_sidebar->clearSelection();
}

void DashboardView::onSidebarRowChanged(int row)
{
    // Any row outside the list, including -1, clears the navigation selection.
    if (row < 0 || row >= int(m_sidebarSections.size()))
        m_navigation->setSelection(std::nullopt);
    else
        m_navigation->setSelection(m_sidebarSections[size_t(row)]);
}

void DashboardView::refreshDetail()
{
    const std::optional<DashboardSection> selection = m_navigation->selection();
    // The title follows the selection even while the gate shows another page.
    m_title->setText(selection ? title(*selection) : QStringLiteral("Velmorant"));
    // Screens exist only while the split view shows; each starts afresh when its section is shown.
    const std::optional<DashboardSection> shown
        = m_gatePage == GatePage::splitView ? std::optional(m_navigation->shownSection()) : std::nullopt;
    // Unchanged, so the live screen keeps its state; the same section is never rebuilt.
    if (m_screenSection == shown)
        return;
    // The old screen's toolbar item goes first, then the screen, so no item outlives its screen in
    // the toolbar.
    retire(m_toolbarItem);
    m_toolbarItem = nullptr;
    retire(m_screen);
    m_screen = nullptr;
    m_screenSection = shown;
    if (!shown)
        return;
    // Built without a parent; adding it to the layout reparents it into the detail column.
    m_screen = makeDashboardScreen(*shown, context(), nullptr);
    m_screenLayout->addWidget(m_screen);
    if (auto *provider = dynamic_cast<DashboardToolbarItemProvider *>(m_screen)) {
        m_toolbarItem = provider->takeToolbarItem();
        if (m_toolbarItem)
            m_toolbar->insertWidget(m_toolbar->indexOf(m_refreshButton), m_toolbarItem);
    }
}

} // namespace velmorant::ui
