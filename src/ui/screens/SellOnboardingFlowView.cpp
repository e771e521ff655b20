/*
 * Runs the step-by-step sell onboarding flow. A stacked layout switches between a busy "preparing"
 * page and the flow, which has a bar with a summary toggle, a scrolling step column (progress
 * title, the current step's page, Previous and Next buttons) and a sliding summary panel. Store
 * change signals are gathered into refresh(), which derives a presentation from the store and
 * either updates the current page in place or replaces it. Answers and step moves go back to the
 * store, and those changes return here through the same signals. Whether the summary is shown is
 * kept in scene storage under summaryPresentedKey.
 */
#include "ui/screens/SellOnboardingFlowView.h"

#include "store/AppStore.h"
#include "ui/screens/SellOnboardingPages.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/DesignedWidth.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/SceneStorage.h"
#include "ui/shared/ScrollToTop.h"
#include "ui/shared/SellOnboardingSummaryView.h"
#include "ui/shared/SlidingPanelSlot.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace velmorant::ui {

namespace {

constexpr int stepPadding = 28;
constexpr int summaryPadding = 22;
// The slot is the summary's width plus summaryInset on both sides.
constexpr int slotWidth = SellOnboardingFlowView::summaryWidth + 2 * summaryInset;
constexpr int navigationButtonWidth = 150;
constexpr int navigationButtonHeight = 36;

// Handed to the store, which keeps itself alive until the quote is done.
QCoro::Task<void> completeQuote(std::shared_ptr<AppStore> store)
{
    QCoro::Task<void> completing = store->completeSellOnboarding();
    co_await std::move(completing);
}

} // namespace

const QString SellOnboardingFlowView::summaryPresentedKey = QStringLiteral("VelmorantSellOnboardingSummaryPresented");

SellOnboardingFlowView::SellOnboardingFlowView(
    std::shared_ptr<AppStore> store, SceneStorage &sceneStorage, std::function<void()> onReturnToSetup, QWidget *parent)
    : QWidget(parent)
    , m_store(std::move(store))
    , m_sceneStorage(sceneStorage)
    , m_onReturnToSetup(std::move(onReturnToSetup))
    , m_summaryPresented(sceneStorage.boolValue(summaryPresentedKey, true))
{
    // The preparing page and the flow are both built up front; refresh() chooses which one is
    // current.
    m_stack = new QStackedLayout(this);
    m_preparing = buildPreparing();
    m_flow = buildFlow();
    m_stack->addWidget(m_preparing);
    m_stack->addWidget(m_flow);

    AppStore *observed = m_store.get();
    // All three store signals go through the coalesced refresh, so a burst of changes rebuilds
    // only once.
    connect(observed, &AppStore::settingsChanged, this, &SellOnboardingFlowView::scheduleRefresh);
    connect(observed, &AppStore::deviceProfileChanged, this, &SellOnboardingFlowView::scheduleRefresh);
    connect(observed, &AppStore::isCompletingInstantQuoteChanged, this, &SellOnboardingFlowView::scheduleRefresh);
    // The first refresh runs now, so the view shows the store's state before any signal arrives.
    refresh();
}

SellOnboardingFlowView::~SellOnboardingFlowView() = default;

QWidget *SellOnboardingFlowView::buildPreparing()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->addStretch(1);
    auto *busy = new QProgressBar(page);
    // A range of 0 to 0 makes QProgressBar an indeterminate busy bar.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(200);
    column->addWidget(busy, 0, Qt::AlignHCenter);
    QLabel *text = ViewStyle::label(QStringLiteral("Preparing your Mac\u2026"), TextStyle::body, page);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
    return page;
}

QWidget *SellOnboardingFlowView::buildFlow()
{
    auto *flow = new QWidget(this);
    flow->setObjectName(QStringLiteral("SellOnboardingFlow"));
    auto *outer = new QVBoxLayout(flow);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The flow's own bar (it stands in for the window's toolbar); the summary toggle ends it.
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(12, 8, 12, 0);
    bar->addStretch(1);
    m_summaryToggle = new QToolButton(flow);
    m_summaryToggle->setObjectName(QStringLiteral("SellOnboardingSummaryToggle"));
    m_summaryToggle->setText(QStringLiteral("My Mac Summary"));
    m_summaryToggle->setAccessibleName(QStringLiteral("My Mac Summary"));
    m_summaryToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_summaryToggle->setAutoRaise(true);
    m_summaryToggle->setCheckable(true);
    SymbolCatalog::apply(m_summaryToggle, QStringLiteral("sidebar.right"));
    // toggled, not clicked: assistive technology's toggle action emits no click. The state is set
    // under a signal blocker.
    connect(m_summaryToggle, &QToolButton::toggled, this, &SellOnboardingFlowView::toggleSummary);
    bar->addWidget(m_summaryToggle);
    outer->addLayout(bar);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    outer->addLayout(row, 1);

    auto *steps = m_steps = new QScrollArea(flow);
    steps->setObjectName(QStringLiteral("SellOnboardingStepScroll"));
    steps->setFrameShape(QFrame::NoFrame);
    steps->setWidgetResizable(true);
    steps->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keepDesignedWidth(steps);
    steps->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    steps->viewport()->setAutoFillBackground(false);
    auto *stepsPage = new QWidget;
    stepsPage->setAutoFillBackground(false);
    auto *stepsRow = new QHBoxLayout(stepsPage);
    stepsRow->setContentsMargins(0, 0, 0, 0);
    stepsRow->setSpacing(0);
    auto *stepColumn = new QWidget(stepsPage);
    stepColumn->setObjectName(QStringLiteral("SellOnboardingStepColumn"));
    // The step column is capped in width; the zero-stretch item added after it keeps the column at
    // the leading edge.
    stepColumn->setMaximumWidth(maximumStepColumnWidth);
    auto *column = new QVBoxLayout(stepColumn);
    column->setContentsMargins(stepPadding, stepPadding, stepPadding, stepPadding);
    column->setSpacing(24);
    m_progress = ViewStyle::label(QString(), TextStyle::headline, stepColumn);
    m_progress->setObjectName(QStringLiteral("SellOnboardingProgress"));
    ViewStyle::applySecondary(m_progress);
    column->addWidget(m_progress);
    // The page host starts empty; refresh() adds each step's page here.
    m_pageHost = new QVBoxLayout;
    m_pageHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_pageHost);

    auto *navigation = new QHBoxLayout;
    navigation->setContentsMargins(0, 4, 0, 0);
    m_back = borderedButton(QStringLiteral("Previous Step"), QStringLiteral("arrow.left"), stepColumn);
    m_forward = prominentButton(QStringLiteral("Next Step"), QStringLiteral("arrow.right"), stepColumn);
    // Both navigation buttons share one minimum size, whatever their titles.
    for (QPushButton *button : { m_back, m_forward })
        button->setMinimumSize(navigationButtonWidth, navigationButtonHeight);
    connect(m_back, &QPushButton::clicked, this, &SellOnboardingFlowView::goToPreviousStep);
    connect(m_forward, &QPushButton::clicked, this, &SellOnboardingFlowView::goToNextStep);
    navigation->addWidget(m_back);
    navigation->addStretch(1);
    navigation->addWidget(m_forward);
    column->addLayout(navigation);
    // The stretch below the buttons keeps them directly under the page instead of at the bottom of
    // the scroll area.
    column->addStretch(1);
    stepsRow->addWidget(stepColumn, 1, Qt::AlignTop);
    stepsRow->addStretch(0);
    steps->setWidget(stepsPage);
    row->addWidget(steps, 1);

    m_summarySlot = new SlidingPanelSlot(buildSummary(flow), slotWidth, flow);
    m_summarySlot->setObjectName(QStringLiteral("SellOnboardingSummarySlot"));
    // The slot starts in the stored presented state before the flow is first shown.
    m_summarySlot->setPresented(m_summaryPresented, false);
    row->addWidget(m_summarySlot);
    // Brings the toggle's checked state, tooltip and description into line with the stored state.
    applySummaryToggle();
    return flow;
}

QWidget *SellOnboardingFlowView::buildSummary(QWidget *parent)
{
    auto *padded = new QWidget;
    auto *inside = new QVBoxLayout(padded);
    inside->setContentsMargins(summaryPadding, summaryPadding, summaryPadding, summaryPadding);
    m_summary = new SellOnboardingSummaryView(padded);
    inside->addWidget(m_summary);
    // The padded summary is wrapped in a glass panel of summaryWidth with its own scroll object
    // name.
    return summaryGlassPanel(padded, summaryWidth, QStringLiteral("SellOnboardingSummaryScroll"), parent);
}

void SellOnboardingFlowView::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void SellOnboardingFlowView::refresh()
{
    // Inputs are read from the store on every refresh, so the presentation never lags behind the
    // store.
    const SellOnboardingFlowInputs inputs = sellOnboardingFlowInputs(*m_store);
    m_presentation = presentSellOnboardingFlow(inputs);
    if (m_presentation.isPreparing) {
        m_stack->setCurrentWidget(m_preparing);
        // Forgetting the shown step makes the first refresh after preparing count as a step
        // change, so that step opens scrolled to the top.
        m_shownStep.reset();
        return;
    }
    // The draft is dereferenced only after the preparing case has returned.
    const SellOnboardingDraft &draft = *inputs.draft;
    const bool stepChanges = m_shownStep != draft.currentStep;
    // Read before anything moves: taking the page away or turning the focused button off would
    // hand the keyboard on down the focus chain, to the summary beside the steps.
    const bool keyboardFollows = stepChanges && holdsStepFocus();
    m_stack->setCurrentWidget(m_flow);
    // The label is touched only when its text really differs.
    if (m_progress->text() != m_presentation.progressTitle)
        m_progress->setText(m_presentation.progressTitle);

    // Every answer saves the settings; the page is rebuilt only when its step or groups change, so
    // focus stays on the tile or choice just pressed.
    const SellPagePresentation page = presentSellPage(draft, inputs.profile);
    // A page of the same shape is updated in place; anything else gets a brand-new page.
    if (m_page && m_page->presentation().hasSameShape(page)) {
        m_page->apply(page);
    } else {
        // The new page becomes m_page while the old one is held in previous. The old page is
        // hidden and then deleted with deleteLater, so it outlives any of its own signals that are
        // still being handled, such as the answer click that led here.
        SellOnboardingPage *previous = std::exchange(m_page, new SellOnboardingPage(page, m_flow));
        connect(m_page, &SellOnboardingPage::answerChosen, this,
            [this](const SellAnswer &answer) { m_store->setSellAnswer(answer); });
        m_pageHost->addWidget(m_page);
        // Tab order is set again for every new page, because the page is created after the
        // navigation buttons.
        orderTabStops();
        // A new step always comes with a new page.
        if (keyboardFollows)
            focusTop();
        if (previous) {
            previous->hide();
            previous->deleteLater();
        }
    }
    if (stepChanges) {
        // The shown step is recorded only after keyboardFollows has been read against the old
        // value.
        m_shownStep = draft.currentStep;
        // Every step opens at its top (the progress title), wherever the last one was scrolled to.
        scrollToTop(m_steps);
    }

    // The forward button's title, object name and enabled state are reapplied on every refresh,
    // since the last step can change them.
    setButtonTitle(m_forward, m_presentation.forwardTitle);
    m_forward->setObjectName(m_presentation.forwardIdentifier);
    m_forward->setEnabled(m_presentation.isForwardEnabled);
    // The summary gets the same inputs and draft on every refresh.
    m_summary->setInputs(inputs.profile, inputs.steps, draft);
}

void SellOnboardingFlowView::showFromTop()
{
    scrollToTop(m_steps);
}

void SellOnboardingFlowView::focusTop()
{
    // While preparing, or before any page exists, the keyboard goes to the view itself.
    if (!m_page || m_stack->currentWidget() != m_flow) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // A page just added shows on the layout's next turn; it takes the keyboard now.
    m_page->show();
    m_page->setFocus(Qt::OtherFocusReason);
}

bool SellOnboardingFlowView::holdsStepFocus() const
{
    // Focus counts as being in the steps only when it is on the view, on the flow widget itself,
    // inside the step scroll area or on the preparing page; focus in the summary or on the bar's
    // toggle does not count.
    const QWidget *focused = window()->focusWidget();
    return focused
        && (focused == this || focused == m_flow || m_steps->isAncestorOf(focused)
            || m_preparing->isAncestorOf(focused));
}

void SellOnboardingFlowView::orderTabStops()
{
    // A page is made after the buttons and the summary, so it comes last in the focus chain; Tab goes
    // from the bar through the step's answers to its buttons, then to the summary.
    setTabOrder(m_steps, m_page);
    setTabOrder(m_page, m_back);
    setTabOrder(m_back, m_forward);
}

void SellOnboardingFlowView::goToPreviousStep()
{
    // The presentation is derived again from the store at click time rather than taken from
    // m_presentation, which can trail behind a refresh that is still pending.
    const SellOnboardingFlowPresentation flow = presentSellOnboardingFlow(sellOnboardingFlowInputs(*m_store));
    if (flow.isPreparing)
        return;
    // The host may take this view away in either call: nothing runs after them.
    if (!flow.previousStep) {
        if (m_onReturnToSetup)
            m_onReturnToSetup();
        return;
    }
    m_store->moveSellOnboardingStep(*flow.previousStep);
}

void SellOnboardingFlowView::goToNextStep()
{
    const SellOnboardingFlowPresentation flow = presentSellOnboardingFlow(sellOnboardingFlowInputs(*m_store));
    // A click that arrives while preparing or while forward is disabled does nothing.
    if (flow.isPreparing || !flow.isForwardEnabled)
        return;
    // Any step other than the last simply moves the draft on; only the last step starts the quote.
    if (flow.nextStep) {
        m_store->moveSellOnboardingStep(*flow.nextStep);
        return;
    }
    // The store ignores a second call while the quote is computed; this view may be gone when
    // it returns.
    m_store->startDetached(completeQuote);
}

void SellOnboardingFlowView::toggleSummary()
{
    // Flips the state, stores it, updates the toggle, then slides the panel in or out.
    m_summaryPresented = !m_summaryPresented;
    m_sceneStorage.setBoolValue(summaryPresentedKey, m_summaryPresented);
    applySummaryToggle();
    m_summarySlot->setPresented(m_summaryPresented);
}

void SellOnboardingFlowView::applySummaryToggle()
{
    // The blocker stops setChecked from emitting toggled, which would call toggleSummary again and
    // flip the state back.
    const QSignalBlocker blocker(m_summaryToggle);
    m_summaryToggle->setChecked(m_summaryPresented);
    m_summaryToggle->setToolTip(
        m_summaryPresented ? QStringLiteral("Hide My Mac Summary") : QStringLiteral("Show My Mac Summary"));
    m_summaryToggle->setAccessibleDescription(m_summaryPresented ? QStringLiteral("Open") : QStringLiteral("Closed"));
}

} // namespace velmorant::ui
