/*
 * Builds the staff panel as a column of titled sections and keeps it in step with the AppStore.
 * Store change signals schedule a refresh, and refresh rebuilds an AdminPresentation from the
 * store and pushes its parts into the item lists, the comparison table, the components group and
 * the reused workflow rows. Showing the panel starts a trade-in estimate refresh under a
 * cancellation token. Hiding the panel, destroying it or a new device model cancels or replaces
 * that refresh. Buttons call store operations directly; only the full reset goes through a
 * confirmation box, which hiding the panel withdraws.
 */
#include "ui/screens/AdminView.h"

#include "store/AppStore.h"
#include "ui/screens/AdminItemList.h"
#include "ui/screens/AdminSkuLookupParts.h"
#include "ui/screens/AdminWorkflowRowWidget.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace velmorant::ui {

namespace {

// The store stays alive for the wait; the panel is only looked at, never kept.
QCoro::Task<void> refreshMatch(std::shared_ptr<AppStore> store, QPointer<AdminView> view, CancellationToken token)
{
    Q_UNUSED(view);
    // The token passed here is a copy of the one startMatchRefresh keeps in m_matchToken, which
    // cancelMatchRefresh cancels when the panel hides, is destroyed or sees a new model number.
    QCoro::Task<void> refresh = store->refreshTradeInEstimate(token);
    co_await std::move(refresh);
}

} // namespace

AdminView::AdminView(std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent)
    : ScreenScrollView(QStringLiteral("AdminView"), parent)
    , m_store(std::move(store))
    , m_links(std::move(links))
{
    QVBoxLayout *page = stack();
    page->setSpacing(22);
    // The comparison table's fixed columns are wider than the narrowest window leaves: there the
    // panel scrolls sideways rather than cut them.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *header = new QWidget(content());
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 0, 0, 0);
    headerColumn->setSpacing(8);
    headerColumn->addWidget(ViewStyle::label(QStringLiteral("Admin"), TextStyle::largeTitle, QFont::Bold, header));
    headerColumn->addWidget(AdminParts::secondaryText(
        QStringLiteral("Temporary primary-source SKU lookup debug output."), TextStyle::body, header));
    page->addWidget(header);

    // Each call to section() repoints body at that section's inner column, so widgets added after
    // a call land in the section just created; moving an addWidget across a section() call moves
    // it into another section.
    QVBoxLayout *body = nullptr;

    // Local Data
    page->addWidget(section(QStringLiteral("Local Data"), &body));
    body->addWidget(AdminParts::secondaryText(
        QStringLiteral("Clear saved setup and cached app data so the first-run setup flow appears again."),
        TextStyle::body, content()));
    auto *resets = new QWidget(content());
    resets->setObjectName(QStringLiteral("AdminResetLocalDataButton"));
    auto *resetRow = new QHBoxLayout(resets);
    resetRow->setContentsMargins(0, 6, 0, 0);
    QPushButton *resetRegistration = borderedButton(
        QStringLiteral("Reset Registration"), QStringLiteral("person.crop.circle.badge.xmark"), resets);
    QPushButton *resetCache
        = borderedButton(QStringLiteral("Reset API Cache"), QStringLiteral("externaldrive.badge.xmark"), resets);
    QPushButton *resetAll = destructiveButton(
        QStringLiteral("Reset All Local Data"), QStringLiteral("arrow.counterclockwise.circle"), resets);
    for (QPushButton *button : { resetRegistration, resetCache, resetAll })
        resetRow->addWidget(button);
    resetRow->addStretch(1);
    body->addWidget(resets);
    // Registration and cache resets run at once with no confirmation; only the full reset goes
    // through confirmReset.
    connect(resetRegistration, &QPushButton::clicked, this, [this] { m_store->resetRegistrationData(); });
    connect(resetCache, &QPushButton::clicked, this, [this] { m_store->resetCachedAPIData(); });
    connect(resetAll, &QPushButton::clicked, this, &AdminView::confirmReset);

    // Notification Workflows
    QWidget *workflows = section(QStringLiteral("Notification Workflows"), &body);
    workflows->setObjectName(QStringLiteral("AdminNotificationWorkflowControls"));
    page->addWidget(workflows);
    body->addWidget(
        AdminParts::secondaryText(QStringLiteral("Force-send local notification workflows using the same eligibility "
                                                 "and content Velmorant schedules automatically."),
            TextStyle::body, content()));
    // Starts empty; applyWorkflows fills it on each refresh with one reused row widget per
    // workflow.
    m_workflowStack = new QVBoxLayout;
    m_workflowStack->setSpacing(0);
    body->addLayout(m_workflowStack);

    // System Information
    page->addWidget(section(QStringLiteral("System Information"), &body));
    m_systemInformation = new AdminItemList(content());
    body->addWidget(m_systemInformation);
    QPushButton *refreshDevice
        = borderedButton(QStringLiteral("Refresh Device"), QStringLiteral("arrow.clockwise"), content());
    body->addSpacing(6);
    body->addWidget(refreshDevice, 0, Qt::AlignLeading);
    connect(refreshDevice, &QPushButton::clicked, this, [this] { m_store->refreshLocalDeviceInfo(); });

    // SKU Lookup
    page->addWidget(section(QStringLiteral("SKU Lookup"), &body));
    m_skuLookup = new AdminItemList(content());
    // Both are created without a parent and handed to m_skuLookup through setEmbedded for the
    // comparison and components item kinds; refresh sets their contents before the item list's
    // items.
    m_comparison = new AdminComparisonTable;
    m_components = new AdminComponentsGroup;
    m_skuLookup->setEmbedded(AdminItem::Kind::comparison, m_comparison);
    m_skuLookup->setEmbedded(AdminItem::Kind::components, m_components);
    body->addWidget(m_skuLookup);

    // Trade-in Checkout Testing
    page->addWidget(section(QStringLiteral("Trade-in Checkout Testing"), &body));
    body->addWidget(
        AdminParts::secondaryText(QStringLiteral("Open the current device and condition data in the development "
                                                 "checkout without changing the production destination."),
            TextStyle::body, content()));
    QPushButton *checkout
        = borderedButton(QStringLiteral("Open Test Trade-in Checkout"), QStringLiteral("safari"), content());
    checkout->setObjectName(QStringLiteral("AdminOpenTestTradeInCheckoutButton"));
    body->addSpacing(6);
    body->addWidget(checkout, 0, Qt::AlignLeading);
    connect(checkout, &QPushButton::clicked, this, &AdminView::openTestCheckout);

    // Sell Onboarding Data
    page->addWidget(section(QStringLiteral("Sell Onboarding Data"), &body, &m_sellOnboardingTitle));
    // The heading label was kept through section()'s third argument, so refresh can retitle this
    // section from the presentation.
    m_sellOnboarding = new AdminItemList(content());
    body->addWidget(m_sellOnboarding);
    // The clear button ends the intake view: with nothing saved only the note shows.
    m_clearSellOnboarding = new QWidget(content());
    auto *clearRow = new QVBoxLayout(m_clearSellOnboarding);
    clearRow->setContentsMargins(0, 6, 0, 0);
    QPushButton *clearSell = destructiveButton(
        QStringLiteral("Clear Sell Onboarding Data"), QStringLiteral("trash"), m_clearSellOnboarding);
    clearRow->addWidget(clearSell, 0, Qt::AlignLeading);
    body->addWidget(m_clearSellOnboarding);
    connect(clearSell, &QPushButton::clicked, this, [this] { m_store->resetSellOnboardingData(); });

    // Diagnostics
    page->addWidget(section(QStringLiteral("Diagnostics"), &body));
    m_dataStates = new AdminItemList(content());
    body->addWidget(m_dataStates);
    auto *diagnosticButtons = new QHBoxLayout;
    QPushButton *copy = borderedButton(QStringLiteral("Copy Diagnostics"), QStringLiteral("doc.on.doc"), content());
    QPushButton *refreshQuote
        = borderedButton(QStringLiteral("Refresh Quote Match"), QStringLiteral("arrow.clockwise"), content());
    diagnosticButtons->addWidget(copy);
    diagnosticButtons->addWidget(refreshQuote);
    diagnosticButtons->addStretch(1);
    body->addLayout(diagnosticButtons);
    connect(copy, &QPushButton::clicked, this, [this] { m_store->copyDiagnostics(); });
    connect(refreshQuote, &QPushButton::clicked, this, [this] { m_store->refreshQuote(); });
    m_events = new AdminItemList(content());
    body->addWidget(m_events);
    page->addStretch(1);

    AppStore *observed = m_store.get();
    // A braced list of member pointers only deduces when every signal in it has the same type, so
    // a signal added here must share that signature; each one simply schedules a refresh.
    for (auto changed : { &AppStore::settingsChanged, &AppStore::skuResolutionStateChanged,
             &AppStore::specificationAccuracyComparisonChanged, &AppStore::specificationAccuracyErrorChanged,
             &AppStore::coverageStateChanged, &AppStore::orderStateChanged, &AppStore::estimateStateChanged,
             &AppStore::debugEventsChanged, &AppStore::coverageRecordChanged, &AppStore::orderDetailsChanged,
             &AppStore::registrationStateChanged })
        connect(observed, changed, this, &AdminView::scheduleRefresh);
    // Device profile changes get their own handler because, besides refreshing, they may restart
    // the estimate refresh when the model number changes.
    connect(observed, &AppStore::deviceProfileChanged, this, &AdminView::deviceProfileChanged);
    // Filled on the next turn of the event loop, before the panel is first shown: the click that
    // opens the section is answered first.
    scheduleRefresh();
}

AdminView::~AdminView()
{
    // Cancels any estimate refresh still running under this panel's token.
    cancelMatchRefresh();
    // reject closes an open confirmation, and with WA_DeleteOnClose set the box is deleted.
    if (m_confirmation)
        m_confirmation->reject();
}

// Builds a titled section parented to the page content and returns it for the caller to add. The
// caller's content pointer must be non-null and receives the section's inner column; titleLabel,
// when given, receives the heading. The parameter named content hides the content() member, hence
// this->content() below.
QWidget *AdminView::section(const QString &title, QVBoxLayout **content, QLabel **titleLabel)
{
    auto *box = new QWidget(this->content());
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QLabel *heading = ViewStyle::label(title, TextStyle::title3, QFont::DemiBold, box);
    heading->setTextFormat(Qt::PlainText);
    column->addWidget(heading);
    auto *body = new QVBoxLayout;
    body->setSpacing(8);
    column->addLayout(body);
    *content = body;
    if (titleLabel)
        *titleLabel = heading;
    return box;
}

void AdminView::refresh()
{
    // The presentation is kept as a member so presentation() and applyWorkflows read the same
    // snapshot; it must be assigned before any setter below runs.
    m_presentation = presentAdmin(adminInputs(*m_store), m_store->timeZone());
    const AdminPresentation &p = m_presentation;
    m_systemInformation->setItems(p.systemInformation);
    m_comparison->setComparison(p.skuLookup.comparison);
    m_components->setComponents(p.skuLookup.components);
    m_skuLookup->setItems(p.skuLookup.items);
    setTextIfChanged(m_sellOnboardingTitle, p.sellOnboarding.title);
    m_sellOnboarding->setItems(p.sellOnboarding.items);
    m_clearSellOnboarding->setVisible(p.sellOnboarding.offersClear);
    applyWorkflows();
    m_dataStates->setItems(p.dataStates);
    m_events->setItems(p.events);
}

// Reconciles the workflow rows with m_presentation.workflows by id: an existing row is reused and
// moved to its new position, a new id gets a new row with its send button wired, and rows whose id
// is gone are deleted.
void AdminView::applyWorkflows()
{
    std::map<QString, AdminWorkflowRowWidget *> kept;
    int index = 0;
    for (const AdminWorkflowRow &workflow : m_presentation.workflows) {
        AdminWorkflowRowWidget *row = nullptr;
        if (const auto found = m_workflowRows.find(workflow.id); found != m_workflowRows.end()) {
            row = found->second;
            // Erasing each found row leaves m_workflowRows holding only rows with no matching
            // workflow, which the loop after this one deletes.
            m_workflowRows.erase(found);
        } else {
            row = new AdminWorkflowRowWidget(content());
            const QString id = workflow.id;
            // The id is copied into the lambda, so the button keeps sending this workflow after
            // the presentation vector is replaced.
            connect(row->sendButton(), &QPushButton::clicked, this, [this, id] { forceSend(id); });
        }
        row->setWorkflow(workflow);
        // Moves a row only when its layout index differs. With the stack holding A then B and a
        // new order of B then A, B is found at index 1 and moved to 0, after which A already sits
        // at index 1 and stays.
        if (m_workflowStack->indexOf(row) != index) {
            m_workflowStack->removeWidget(row);
            m_workflowStack->insertWidget(index, row);
        }
        kept[workflow.id] = row;
        ++index;
    }
    for (const auto &[id, row] : m_workflowRows)
        delete row;
    m_workflowRows = std::move(kept);
}

// Opens at most one window-modal reset confirmation; the store's resetLocalData runs only when
// Reset is clicked and hideEvent has not withdrawn the box.
void AdminView::confirmReset()
{
    // m_confirmation is a QPointer, so it clears when the box deletes itself on close and a later
    // click can open a new one.
    if (m_confirmation)
        return;
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Reset Local Data?"));
    box->setText(QStringLiteral("Reset Local Data?"));
    box->setInformativeText(QStringLiteral("This clears saved setup, mode, registration details and coverage data on "
                                           "this Mac so onboarding appears again."));
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton *reset = box->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("AdminResetConfirmButton"));
    makeDestructive(reset);
    cancel->setObjectName(QStringLiteral("AdminResetCancelButton"));
    // Cancel is both default and escape button, so Return or Escape never resets.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    m_confirmation = box;
    // A weak pointer keeps the open box from extending the store's life; if the store is gone, the
    // click does nothing.
    const std::weak_ptr<AppStore> store = m_store;
    connect(box, &QMessageBox::buttonClicked, this, [box, reset, store](QAbstractButton *button) {
        if (button != reset || box->property("withdrawn").toBool())
            return;
        // Last: the reset withdraws this panel.
        if (const auto alive = store.lock())
            alive->resetLocalData();
    });
    box->open();
}

void AdminView::openTestCheckout()
{
    const AppSettings &settings = m_store->settings();
    std::optional<SKUResolution> resolution;
    if (const auto *resolved = std::get_if<SKUResolutionState::Resolved>(&m_store->skuResolutionState().value))
        resolution = resolved->resolution;
    m_links->openTradeInCheckout(m_store->deviceProfile(), resolution, makeTestCheckoutIntake(settings), true);
}

void AdminView::forceSend(const QString &workflowId)
{
    // A second press while this workflow's send is still on its way (a double click) sends nothing
    // more; once it has been handed over, the next press sends again.
    if (m_forceSending.contains(workflowId))
        return;
    m_forceSending.insert(workflowId);
    // The coroutine may finish after the panel is gone; the QPointer lets it skip clearing the
    // in-flight mark then.
    const QPointer<AdminView> view(this);
    // startDetached calls this with a shared pointer to the store, which the coroutine holds
    // across the await.
    m_store->startDetached([workflowId, view](std::shared_ptr<AppStore> store) -> QCoro::Task<void> {
        QCoro::Task<void> send = store->forceSendNotification(workflowId);
        co_await std::move(send);
        if (view)
            view->m_forceSending.remove(workflowId);
    });
}

// Replaces any running estimate refresh: cancels the old token, records the current model number
// (empty when there is none) as m_matchKey and starts a new refresh under a new token.
void AdminView::startMatchRefresh()
{
    cancelMatchRefresh();
    m_matchKey = m_store->deviceProfile().modelNumber.value_or(QString());
    m_matchToken = CancellationToken();
    // The task is not awaited here; the token kept in m_matchToken is the panel's only handle on
    // it.
    refreshMatch(m_store, QPointer<AdminView>(this), *m_matchToken);
}

void AdminView::cancelMatchRefresh()
{
    if (m_matchToken) {
        m_matchToken->cancel();
        // Resetting makes an empty m_matchToken mean no refresh is running, which
        // deviceProfileChanged relies on.
        m_matchToken.reset();
    }
}

void AdminView::deviceProfileChanged()
{
    scheduleRefresh();
    // Restarts only while a refresh is running and the model number has moved. With m_matchKey
    // "A1", a profile reporting "A2" restarts it and one still reporting "A1" only schedules a
    // refresh. A hidden panel, with no token, restarts nothing.
    if (m_matchToken && m_store->deviceProfile().modelNumber.value_or(QString()) != m_matchKey)
        startMatchRefresh();
}

void AdminView::showEvent(QShowEvent *event)
{
    ScreenScrollView::showEvent(event);
    // Spontaneous show events, which come from outside the application such as the window being
    // restored, leave the panel as it is; only a show requested by the application refreshes and
    // restarts the estimate.
    if (event->spontaneous())
        return;
    scheduleRefresh();
    startMatchRefresh();
}

void AdminView::hideEvent(QHideEvent *event)
{
    ScreenScrollView::hideEvent(event);
    if (event->spontaneous())
        return;
    cancelMatchRefresh();
    // A confirmation left behind cannot reset anything any more.
    if (m_confirmation) {
        // With this property set, the buttonClicked handler ignores Reset from now on, even while
        // the box is still closing.
        m_confirmation->setProperty("withdrawn", true);
        m_confirmation->reject();
    }
}

} // namespace velmorant::ui
