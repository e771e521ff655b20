/*
 * Builds the trade-in screen: a scrolling column with a header, the unavailable-quote banner, the
 * estimate panel, notices, up to three warning slots, the preparation checklist, and the
 * identifier and lock-check panels, plus a sliding summary panel on the right and a toolbar toggle
 * that the dashboard takes. All widgets are created once in the constructor. Store change signals
 * only schedule a refresh, and refresh rebuilds every presentation from one tradeInInputs snapshot
 * and pushes it into the widgets. The summary flag is kept in scene storage. Toggling it stores
 * the new value and refreshes, and the refresh slides the panel. Button actions go to the store or
 * the link service.
 */
#include "ui/screens/TradeInView.h"

#include "store/AppStore.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/screens/TradeInEstimateViews.h"
#include "ui/screens/TradeInPreparationViews.h"
#include "ui/shared/AdaptiveGridLayout.h"
#include "ui/shared/DataStateBanner.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/SceneStorage.h"
#include "ui/shared/SellNotices.h"
#include "ui/shared/SellOnboardingSummaryView.h"
#include "ui/shared/SlidingPanelSlot.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// Matches the three warnings pricingWarnings can return. Warning slots are made once, and refresh
// fills only as many as there are slots.
constexpr int warningCapacity = 3;
constexpr int panelSpacing = 18;
// The narrowest the identifiers and lock-check panels are side by side; narrower, they stack.
constexpr int lowerPanelMinimumWidth = 360;
constexpr int summaryWidth = 340;
// The slot is wider than the panel by one summaryInset on each side.
constexpr int summarySlotWidth = summaryWidth + 2 * summaryInset;
constexpr int summaryPadding = 22;

// The scrolling main column; its refreshes are the screen's.
class TradeInMainColumn : public ScreenScrollView
{
public:
    // The screen's refresh is passed in as a callback, so ScreenScrollView's refresh() runs
    // TradeInView::refresh.
    TradeInMainColumn(std::function<void()> refresh, QWidget *parent)
        : ScreenScrollView(QStringLiteral("TradeInMainColumn"), parent)
        , m_refresh(std::move(refresh))
    {
    }
    void refresh() override { m_refresh(); }

private:
    std::function<void()> m_refresh;
};

} // namespace

TradeInView::TradeInView(std::shared_ptr<AppStore> store, SceneStorage *sceneStorage,
    std::shared_ptr<const ExternalLinkService> links, QWidget *parent)
    : QWidget(parent)
    , m_store(std::move(store))
    , m_sceneStorage(sceneStorage)
    , m_links(std::move(links))
{
    setObjectName(QStringLiteral("TradeInView"));
    m_main = new TradeInMainColumn([this] { refresh(); }, this);
    QWidget *page = m_main->content();
    QVBoxLayout *stack = m_main->stack();
    stack->addWidget(buildHeader(page));

    m_banner = new InstantQuoteUnavailableBanner(page);
    // Both take the column's width and choose their arrangement from it, whatever the wide one needs.
    m_banner->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Both banners' refresh buttons trigger the same store quote refresh as the estimate panel's
    // button.
    connect(m_banner, &InstantQuoteUnavailableBanner::refreshClicked, this, [this] { m_store->refreshQuote(); });
    connect(m_banner, &InstantQuoteUnavailableBanner::reviewConditionClicked, this, &TradeInView::startQuoteEdit);
    connect(m_banner, &InstantQuoteUnavailableBanner::recycleDeviceClicked, this,
        [this] { startCheckout(QStringLiteral("trade_in_unavailable_quote")); });
    stack->addWidget(m_banner);

    m_estimate = new TradeInEstimatePanel(page);
    m_estimate->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    connect(m_estimate, &TradeInEstimatePanel::refreshClicked, this, [this] { m_store->refreshQuote(); });
    connect(
        m_estimate, &TradeInEstimatePanel::startClicked, this, [this] { startCheckout(QStringLiteral("trade_in")); });
    stack->addWidget(m_estimate);

    m_assessment = new SellAssessmentNotice(page);
    m_assessment->setObjectName(QStringLiteral("TradeInAssessmentNotice"));
    stack->addWidget(m_assessment);

    m_stateBanner = new DataStateBanner(page);
    m_stateBanner->setObjectName(QStringLiteral("TradeInEstimateStateBanner"));
    stack->addWidget(m_stateBanner);

    // The slots are created hidden up front. Refresh only changes their content and visibility, so
    // the column's layout is never rebuilt.
    for (int index = 0; index < warningCapacity; ++index) {
        auto *warning = new StateMessage({}, page);
        warning->setObjectName(QStringLiteral("TradeInPricingWarning"));
        warning->hide();
        stack->addWidget(warning);
        m_warnings.push_back(warning);
    }

    // A step can be opened only when the link service yields a URL for it. The lambda captures its
    // own copy of the shared pointer, so it holds a reference to the service for as long as the
    // lambda lives.
    const std::function<bool(ExternalLinkService::Destination)> canOpen =
        [links = m_links](ExternalLinkService::Destination destination) { return links->url(destination).has_value(); };
    // The same test both words the step details and is handed to the panel, so the text and the
    // panel use one rule.
    m_preparation = new TradeInPreparationPanel(preparationSteps(canOpen), canOpen, page);
    connect(m_preparation, &TradeInPreparationPanel::itemClicked, this,
        [this](TradeInPreparationItem item, bool complete) { m_store->setPreparationItem(item, complete); });
    connect(m_preparation, &TradeInPreparationPanel::openRequested, this,
        [this](ExternalLinkService::Destination destination) { m_links->open(destination); });
    // Support is reached by asking the store for the dashboard's "support" section rather than by
    // opening a link.
    connect(m_preparation, &TradeInPreparationPanel::askSupportRequested, this,
        [this] { m_store->setRequestedDashboardSectionID(QStringLiteral("support")); });
    stack->addWidget(m_preparation);
    stack->addWidget(buildLowerPanels(page));

    m_offlineNotice = new OfflineCacheNotice(page);
    m_offlineNotice->setObjectName(QStringLiteral("TradeInOfflineCacheNotice"));
    stack->addWidget(m_offlineNotice);
    // The stretch keeps the panels at the top when the content is shorter than the viewport.
    stack->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The main column takes stretch 1, so extra width goes to it and the summary slot keeps its
    // own width.
    row->addWidget(m_main, 1);
    row->addWidget(buildSummary());

    const QString key = QString::fromLatin1(summaryPresentedKey);
    // Without scene storage the summary starts presented.
    m_summaryPresented = m_sceneStorage ? m_sceneStorage->boolValue(key, true) : true;
    // Starts equal to the flag, so the first refresh places the panel without sliding it.
    m_lastPresented = m_summaryPresented;
    // The toggle is created without a parent and owned here until takeToolbarItem hands it over.
    // m_toggle keeps pointing at it after the handover.
    m_ownedToggle = std::make_unique<QToolButton>();
    m_toggle = m_ownedToggle.get();
    m_toggle->setObjectName(QStringLiteral("TradeInSummaryToggle"));
    m_toggle->setText(QStringLiteral("My Mac Summary"));
    m_toggle->setAccessibleName(m_toggle->text());
    m_toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toggle->setAutoRaise(true);
    m_toggle->setCheckable(true);
    m_toggle->hide();
    SymbolCatalog::apply(m_toggle, QStringLiteral("sidebar.right"));
    // toggled, not clicked: assistive technology's toggle action emits no click. Refreshes set the
    // state under a signal blocker.
    connect(m_toggle, &QToolButton::toggled, this, &TradeInView::setSummaryPresented);

    AppStore *observed = m_store.get();
    // Every listed store signal only schedules a refresh. The direct call after the loop fills the
    // widgets before the view is first shown.
    for (auto changed : { &AppStore::deviceProfileChanged, &AppStore::settingsChanged, &AppStore::estimateStateChanged,
             &AppStore::skuResolutionStateChanged, &AppStore::isPreparingSellOnboardingChanged,
             &AppStore::deviceLockCheckStateChanged })
        connect(observed, changed, this, &TradeInView::scheduleRefresh);
    refresh();
}

TradeInView::~TradeInView() = default;

QWidget *TradeInView::buildHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *title = ViewStyle::label(QStringLiteral("Trade-in"), TextStyle::largeTitle, QFont::DemiBold, header);
    title->setAccessibleName(title->text());
    m_deviceName = ViewStyle::label(QString(), TextStyle::title3, header);
    m_deviceName->setObjectName(QStringLiteral("TradeInDeviceName"));
    m_deviceName->setTextFormat(Qt::PlainText);
    m_deviceName->setWordWrap(true);
    m_deviceName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewStyle::applySecondary(m_deviceName);
    column->addWidget(title);
    column->addWidget(m_deviceName);
    return header;
}

QWidget *TradeInView::buildSummary()
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(summaryPadding, summaryPadding, summaryPadding, summaryPadding);
    column->setSpacing(18);
    m_summary = new SellOnboardingSummaryView(content);
    column->addWidget(m_summary);
    m_editButton = borderedButton(QStringLiteral("Edit Specification & Condition"), QStringLiteral("pencil"), content);
    m_editButton->setText(QStringLiteral("Edit Specification && Condition")); // a single & marks a shortcut
    m_editButton->setObjectName(QStringLiteral("TradeInReenterSetupButton"));
    m_editButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Eight pixels taller than the button's natural height.
    m_editButton->setMinimumHeight(m_editButton->sizeHint().height() + 8);
    connect(m_editButton, &QPushButton::clicked, this, &TradeInView::startQuoteEdit);
    column->addWidget(m_editButton);
    column->addStretch(1);
    // The content is wrapped in a glass panel of the summary width, and the slot is given the
    // wider slot width.
    auto *glass = summaryGlassPanel(content, summaryWidth, QStringLiteral("TradeInSummaryScroll"), this);
    m_summarySlot = new SlidingPanelSlot(glass, summarySlotWidth, this);
    m_summarySlot->setObjectName(QStringLiteral("TradeInSummarySlot"));
    return m_summarySlot;
}

void TradeInView::showSummary(bool shown, bool animated)
{
    // An unchanged state returns early, so repeated refreshes do not restart the slide.
    if (shown == m_summaryShown)
        return;
    m_summaryShown = shown;
    m_summarySlot->setPresented(shown, animated);
}

// The choice is written to scene storage before the refresh. The refresh then sees a changed flag
// and slides the panel.
void TradeInView::setSummaryPresented(bool presented)
{
    m_summaryPresented = presented;
    if (m_sceneStorage)
        m_sceneStorage->setBoolValue(QString::fromLatin1(summaryPresentedKey), presented);
    refresh();
}

QWidget *TradeInView::buildLowerPanels(QWidget *parent)
{
    auto *panels = new QWidget(parent);
    panels->setObjectName(QStringLiteral("TradeInLowerPanels"));
    // Two equal columns where both fit, else one above the other: never squeezed over each other.
    auto *grid = new AdaptiveGridLayout(lowerPanelMinimumWidth, panelSpacing, panels);
    grid->setContentsMargins(0, 0, 0, 0);
    m_identifiers = new TradeInIdentifiersPanel(m_store->pasteboard(), panels);
    m_lockCheck = new TradeInLockCheckPanel(panels);
    // The panel only asks; the store runs the check, and its state comes back through
    // deviceLockCheckStateChanged.
    connect(m_lockCheck, &TradeInLockCheckPanel::refreshRequested, this, [this] { m_store->startDeviceLockCheck(); });
    grid->addWidget(m_identifiers);
    grid->addWidget(m_lockCheck);
    return panels;
}

void TradeInView::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void TradeInView::refresh()
{
    const TradeInInputs inputs = tradeInInputs(*m_store);
    const Date now = m_store->clock().now();
    const QTimeZone zone = m_store->timeZone();

    // The text is set only on a change, so a refresh does not reset a selection the user has made
    // in the label.
    if (m_deviceName->text() != inputs.deviceProfile.name)
        m_deviceName->setText(inputs.deviceProfile.name);

    const TradeInEstimatePresentation estimate = presentTradeInEstimate(inputs.estimateState);
    const bool unavailable = estimate.isInstantQuoteUnavailable;
    // The banner and the estimate panel are never both visible. The assessment notice and the
    // state banner hide with the estimate.
    m_banner->setVisible(unavailable);
    m_banner->setReviewingCondition(inputs.isPreparingSellOnboarding);
    m_estimate->setVisible(!unavailable);
    m_estimate->setPresentation(estimate, now, zone);
    m_assessment->setVisible(!unavailable);
    m_stateBanner->setState(inputs.estimateState, QStringLiteral("Estimate not checked"), false);
    // setState runs before the visibility test because the banner's content depends on it. An
    // empty content keeps it hidden.
    m_stateBanner->setVisible(!unavailable && m_stateBanner->content().has_value());
    // The button on screen carries the checkout identifier; the other one none.
    const QString checkoutIdentifier = QStringLiteral("TradeInGetQuoteButton");
    m_banner->recycleButton()->setObjectName(unavailable ? checkoutIdentifier : QString());
    m_estimate->startButton()->setObjectName(unavailable ? QString() : checkoutIdentifier);

    const std::vector<MessageText> warnings
        = pricingWarnings(inputs.deviceProfile, inputs.estimateState, inputs.skuResolutionState);
    // For example, with two warnings, slots 0 and 1 are shown and slot 2 is hidden. A slot is set
    // only when its content differs, and a hidden slot keeps its old content.
    for (std::size_t index = 0; index < m_warnings.size(); ++index) {
        const bool shown = index < warnings.size();
        if (shown) {
            const BannerContent content { warnings[index].symbol, warnings[index].title, warnings[index].detail };
            if (m_warnings[index]->content() != content)
                m_warnings[index]->setContent(content);
        }
        m_warnings[index]->setVisible(shown);
    }

    m_preparation->setCompletedItems(inputs.completedPreparationItems);
    m_identifiers->setProfile(inputs.deviceProfile);
    m_lockCheck->setState(inputs.deviceLockCheckState, now, zone);
    m_offlineNotice->setVisible(estimate.showsOfflineCacheNotice);

    const std::optional<SellOnboardingDraft> draft = summaryDraft(inputs.lastCompletedTradeInIntake);
    const SummaryTogglePresentation toggle = summaryToggle(m_summaryPresented, draft.has_value());
    // Without a draft the summary keeps its last inputs, but showsPanel is false, so it is not
    // shown.
    if (draft)
        m_summary->setInputs(inputs.deviceProfile, m_store->sellOnboardingSteps(), *draft);
    // Disabled while sell onboarding is being prepared, so a second edit cannot start during the
    // first.
    m_editButton->setEnabled(!inputs.isPreparingSellOnboarding);
    // Only a change of the flag slides the panel; the first look and a new intake just place it.
    const bool flagChanged = m_summaryPresented != m_lastPresented;
    m_lastPresented = m_summaryPresented;
    // A slide is animated only when the flag has changed and the view is on screen. Any other
    // change just places the panel.
    showSummary(toggle.showsPanel, flagChanged && isVisible());
    if (m_toggle) {
        // The blocker stops setChecked from emitting toggled, which would call setSummaryPresented
        // and start another refresh.
        const QSignalBlocker blocker(m_toggle);
        m_toggle->setChecked(m_summaryPresented);
        m_toggle->setToolTip(toggle.toolTip);
        m_toggle->setAccessibleDescription(toggle.accessibilityValue);
        // Before the dashboard takes it, the item has no parent and must not become a window.
        if (m_toggle->parentWidget())
            m_toggle->setVisible(toggle.isOffered);
    }
}

// The base handler runs first, then the lock check starts automatically only from the idle state.
void TradeInView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once per run: a running or finished check is left alone; only its refresh button repeats it.
    if (m_store->deviceLockCheckState().kind() == DeviceLockCheckState::Kind::idle)
        m_store->startDeviceLockCheck();
}

// Ownership passes to the caller. A second call returns null, while m_toggle still points at the
// handed-over button.
QWidget *TradeInView::takeToolbarItem()
{
    // Shown or hidden once the dashboard has placed it.
    scheduleRefresh();
    return m_ownedToggle.release();
}

void TradeInView::startCheckout(const QString &entryPoint)
{
    // The entry point is recorded before checkout opens. Checkout gets the match only while it is
    // resolved, and the answers only if an intake has completed.
    m_store->trackTradeInCheckoutOpened(entryPoint);
    m_links->openTradeInCheckout(m_store->deviceProfile(), checkoutResolution(m_store->skuResolutionState()),
        checkoutAnswers(m_store->settings().lastCompletedTradeInIntake), false);
}

// The lambda captures nothing of this view and works only on the store pointer it is given.
void TradeInView::startQuoteEdit()
{
    // Saving the draft may replace this page at once: nothing may follow.
    m_store->startDetached([](std::shared_ptr<AppStore> store) { return store->editTradeInQuote(); });
}

} // namespace velmorant::ui
