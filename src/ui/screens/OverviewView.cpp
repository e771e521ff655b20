/*
 * Builds the overview page once, in the constructor, and then fills it on each refresh. A refresh
 * computes an OverviewPresentation from the store through overviewInputs and presentOverview, then
 * copies its fields into the widgets built earlier. Every store signal listed in the constructor
 * is connected to scheduleRefresh, and the constructor calls refresh once, so the page holds store
 * values before it is first shown. runNextStep reads the stored presentation, so the next-step
 * button acts on the step from the last refresh. Button handlers ask the store for a dashboard
 * section, call its refresh or tracking methods, or hand off to the link service to open external
 * pages.
 */
#include "ui/screens/OverviewView.h"

#include "store/AppStore.h"
#include "ui/shared/AdaptiveGridLayout.h"
#include "ui/shared/Colours.h"
#include "ui/shared/CoverageStatusContent.h"
#include "ui/shared/ElidingLabel.h"
#include "ui/shared/EstimateFigure.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/FreshnessText.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/ServicePlanCTABanner.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// Content height shared by cards built through plainCard and through clickableCard, so cards
// placed side by side in one grid row come out the same height.
constexpr int overviewCardHeight = 210;
// Count handed to the device-issue MessageGrid in the constructor as its first argument.
constexpr int overviewIssueLimit = 5;

// Passes `lines` to the ElidingLabel and sets its font from `style` and `weight`. Parenting to
// `parent` puts the label in the card's widget tree, which owns it.
ElidingLabel *cardText(int lines, TextStyle style, QFont::Weight weight, QWidget *parent)
{
    auto *label = new ElidingLabel(lines, parent);
    Typography::setFont(label, { style, weight });
    return label;
}

// A card's heading: its title beside its symbol, headline font.
SymbolTextLabel *cardHeading(const QString &title, const QString &symbol, QWidget *parent)
{
    return new SymbolTextLabel(title, symbol, TextStyle::headline, QFont::Bold, parent);
}

// The secondary colour comes from the caption's own palette, so it matches the palette of the
// widget the caption lives in.
SymbolTextLabel *cardCaption(const QString &text, const QString &symbol, TextStyle style, QWidget *parent)
{
    auto *caption = new SymbolTextLabel(text, symbol, style, QFont::Normal, parent);
    caption->setColour(secondaryColour(caption->palette()));
    return caption;
}

// A glass card that is not a button: the same frame and stack.
GlassPanel *plainCard(const QString &identifier, QWidget *parent, QVBoxLayout *&stack)
{
    // The column layout goes back through the `stack` reference because the return value is the
    // panel itself; callers pass a null pointer and use it only after this call. An Ignored
    // horizontal policy lets the grid give the card any width, and a Fixed vertical policy keeps
    // its height.
    auto *panel = new GlassPanel(parent);
    panel->setObjectName(identifier);
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto *content = new QWidget;
    // The fixed height goes on the content widget, giving it the same height clickableCard sets
    // through setContentHeight.
    Typography::setFixedHeight(content, overviewCardHeight);
    stack = ScreenWidgets::packedColumn(content, 12);
    panel->setContent(content);
    return panel;
}

// Clickable counterpart of plainCard: the CardButton gets the same content height, and callers
// fill its stack() and connect its clicked signal.
CardButton *clickableCard(const QString &identifier, QWidget *parent)
{
    auto *card = new CardButton(parent);
    card->setObjectName(identifier);
    card->setContentHeight(overviewCardHeight);
    return card;
}

} // namespace

OverviewView::OverviewView(
    std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent)
    : ScreenScrollView(QStringLiteral("OverviewView"), parent)
    , m_store(std::move(store))
    , m_links(std::move(links))
{
    // Page order, top to bottom: header, next-step panel, plan banner, issue grid, card grid, then
    // a stretch that keeps everything at the top of the scroll area.
    QVBoxLayout *page = stack();
    page->addWidget(buildHeader());
    page->addWidget(buildNextStep());
    // m_planBanner is created inside buildNextStep on the line above, so this add must stay after
    // that call or it would add a null widget.
    page->addWidget(m_planBanner);

    // Parented to content() like the other parts of the page; its object name is set separately
    // from the per-issue name passed in.
    m_issues = new MessageGrid(overviewIssueLimit, 230, QStringLiteral("OverviewDeviceIssue"), content());
    m_issues->setObjectName(QStringLiteral("OverviewDeviceIssues"));
    page->addWidget(m_issues);

    // One grid for both forms: selling puts the device and estimate cards in two columns; buying
    // puts three cards in its first row and two in its second, 22 apart as two grids would be.
    auto *cards = new QWidget(content());
    cards->setObjectName(QStringLiteral("OverviewCards"));
    m_cardGrid = new AdaptiveGridLayout(1, 16, cards);
    m_cardGrid->setRowSpacing(22);
    // Six cards go into the grid in this order. Refresh shows two of them in the selling form
    // (device, estimate) and five in the buying form (device, registration, coverage, exactly one
    // of estimate and previous-Mac, then support). Those counts match the {2} and {3, 2} columns
    // per row it sets.
    for (QWidget *card : std::initializer_list<QWidget *> { buildDeviceCard(), buildRegistrationCard(),
             buildCoverageCard(), buildEstimateCard(), buildPreviousMacCard(), buildSupportCard() }) {
        // Each builder parented its card to content(), so the card is reparented into the grid's
        // widget before being added.
        card->setParent(cards);
        m_cardGrid->addWidget(card);
    }
    page->addWidget(cards);
    page->addStretch(1);

    // These are the store signals the page follows. A store change without one of them reaches the
    // page only when another listed signal fires.
    AppStore *observed = m_store.get();
    for (auto changed : { &AppStore::deviceProfileChanged, &AppStore::settingsChanged, &AppStore::estimateStateChanged,
             &AppStore::coverageRecordChanged, &AppStore::coverageStateChanged, &AppStore::registrationStateChanged,
             &AppStore::registrationEmailChanged })
        connect(observed, changed, this, &OverviewView::scheduleRefresh);
    // Called directly, not through scheduleRefresh, so the widgets and presentation() hold real
    // values as soon as construction returns.
    refresh();
}

OverviewView::~OverviewView() = default;

QWidget *OverviewView::buildHeader()
{
    auto *header = new QWidget(content());
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel *title = ViewStyle::label(QStringLiteral("Overview"), TextStyle::largeTitle, QFont::DemiBold, header);
    title->setAccessibleName(title->text());
    // Starts empty; refresh fills it from the presentation.
    m_subtitle = ViewStyle::label(QString(), TextStyle::title3, header);
    m_subtitle->setObjectName(QStringLiteral("OverviewSubtitle"));
    m_subtitle->setWordWrap(true);
    ViewStyle::applySecondary(m_subtitle);
    column->addWidget(title);
    column->addWidget(m_subtitle);
    return header;
}

QWidget *OverviewView::buildNextStep()
{
    // Builds the next-step panel and also creates the service-plan banner, which the constructor
    // adds right after it. Refresh keeps exactly one of the two visible.
    m_nextStepPanel = new GlassPanel(content());
    m_nextStepPanel->setObjectName(QStringLiteral("OverviewNextStepCard"));
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    const QFont symbolFont = Typography::font(TextStyle::title2, QFont::DemiBold);
    // The symbol is sized to the title2 DemiBold line height. Refresh resets it with the same font
    // height and accent colour whenever the step's symbol changes.
    m_nextStepSymbol = ScreenWidgets::symbolLabel(
        QString(), QFontMetrics(symbolFont).height(), 34, accentColour(palette(), symbolContrast), row);
    m_nextStepSymbol->setObjectName(QStringLiteral("OverviewNextStepSymbol"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_nextStepTitle = ViewStyle::label(QString(), TextStyle::headline, row);
    m_nextStepTitle->setObjectName(QStringLiteral("OverviewNextStepTitle"));
    m_nextStepMessage = ViewStyle::label(QString(), TextStyle::body, row);
    m_nextStepMessage->setObjectName(QStringLiteral("OverviewNextStepMessage"));
    m_nextStepMessage->setWordWrap(true);
    ViewStyle::applySecondary(m_nextStepMessage);
    texts->addWidget(m_nextStepTitle);
    texts->addWidget(m_nextStepMessage);
    m_nextStepButton = prominentButton(QString(), QStringLiteral("arrow.right.circle"), row);
    m_nextStepButton->setObjectName(QStringLiteral("OverviewNextStepButton"));
    // The button has no fixed target; runNextStep dispatches on whatever action the last refresh
    // stored.
    connect(m_nextStepButton, &QPushButton::clicked, this, &OverviewView::runNextStep);
    layout->addWidget(m_nextStepSymbol, 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    layout->addWidget(m_nextStepButton, 0, Qt::AlignVCenter);
    m_nextStepPanel->setContent(row);

    // The banner's action opens the warranty form directly, the same thing the openWarrantyForm
    // next-step kind does.
    m_planBanner = new ServicePlanCTABanner([this] { openWarrantyForm(); }, content());
    return m_nextStepPanel;
}

CardButton *OverviewView::buildDeviceCard()
{
    m_deviceCard = clickableCard(QStringLiteral("OverviewDeviceCard"), content());
    QVBoxLayout *stack = m_deviceCard->stack();
    stack->addWidget(cardHeading(QStringLiteral("Device"), QStringLiteral("macbook"), m_deviceCard));
    m_deviceModel = cardText(2, TextStyle::title3, QFont::DemiBold, m_deviceCard);
    m_deviceModel->setObjectName(QStringLiteral("OverviewDeviceModel"));
    m_deviceDetail = cardText(3, TextStyle::body, QFont::Normal, m_deviceCard);
    m_deviceDetail->setObjectName(QStringLiteral("OverviewDeviceDetail"));
    ViewStyle::applySecondary(m_deviceDetail);
    m_deviceSerial = cardCaption(QString(), QStringLiteral("number"), TextStyle::callout, m_deviceCard);
    m_deviceSerial->setObjectName(QStringLiteral("OverviewDeviceSerial"));
    // Serial text stays selectable with the mouse for copying, even though it sits inside a button
    // card.
    m_deviceSerial->textLabel()->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(m_deviceModel);
    stack->addWidget(m_deviceDetail);
    stack->addWidget(m_deviceSerial);
    stack->addWidget(
        cardCaption(QStringLiteral("Refreshed locally"), QStringLiteral("clock"), TextStyle::caption, m_deviceCard));
    // The card asks for the myMac section; refresh sets whether the card can be clicked from
    // device.isClickable.
    connect(m_deviceCard, &QAbstractButton::clicked, this, [this] { selectSection(QStringLiteral("myMac")); });
    return m_deviceCard;
}

CardButton *OverviewView::buildRegistrationCard()
{
    m_registrationCard = clickableCard(QStringLiteral("OverviewRegistrationCard"), content());
    QVBoxLayout *stack = m_registrationCard->stack();
    stack->addWidget(cardHeading(QStringLiteral("Registration"), QStringLiteral("checkmark.seal"), m_registrationCard));
    m_registrationValue = cardText(2, TextStyle::title3, QFont::DemiBold, m_registrationCard);
    m_registrationValue->setObjectName(QStringLiteral("OverviewRegistrationValue"));
    m_registrationDetail = cardText(3, TextStyle::body, QFont::Normal, m_registrationCard);
    m_registrationDetail->setObjectName(QStringLiteral("OverviewRegistrationDetail"));
    ViewStyle::applySecondary(m_registrationDetail);
    m_registrationFootnote = cardCaption(QString(), QStringLiteral("clock"), TextStyle::caption, m_registrationCard);
    m_registrationFootnote->setObjectName(QStringLiteral("OverviewRegistrationFootnote"));
    stack->addWidget(m_registrationValue);
    stack->addWidget(m_registrationDetail);
    stack->addWidget(m_registrationFootnote);
    // The registration card and the coverage card both ask for the register section.
    connect(m_registrationCard, &QAbstractButton::clicked, this, [this] { selectSection(QStringLiteral("register")); });
    return m_registrationCard;
}

CardButton *OverviewView::buildCoverageCard()
{
    m_coverageCard = clickableCard(QStringLiteral("OverviewCoverageCard"), content());
    m_coverage = new CoverageStatusContent(m_coverageCard);
    m_coverageCard->stack()->addWidget(m_coverage);
    connect(m_coverageCard, &QAbstractButton::clicked, this, [this] { selectSection(QStringLiteral("register")); });
    return m_coverageCard;
}

CardButton *OverviewView::buildEstimateCard()
{
    m_estimateCard = clickableCard(QStringLiteral("OverviewEstimateCard"), content());
    m_estimateCard->setAccessibleName(QStringLiteral("Estimate"));
    QVBoxLayout *stack = m_estimateCard->stack();

    auto *header = new QHBoxLayout;
    header->addWidget(cardHeading(QStringLiteral("Estimate"), QStringLiteral("sterlingsign.circle"), m_estimateCard));
    header->addStretch(1);
    m_estimateProgress = new QProgressBar(m_estimateCard);
    m_estimateProgress->setObjectName(QStringLiteral("OverviewEstimateProgress"));
    // A 0..0 range turns the QProgressBar into a busy indicator with no value; refresh only
    // toggles its visibility.
    m_estimateProgress->setRange(0, 0);
    m_estimateProgress->setTextVisible(false);
    m_estimateProgress->setFixedSize(48, 8);
    header->addWidget(m_estimateProgress, 0, Qt::AlignVCenter);
    stack->addLayout(header);

    auto *values = new QHBoxLayout;
    values->setSpacing(24);
    // Builds one figure column and writes its amount label back through `amount`, so one lambda
    // fills both m_cashValue and m_storeCreditValue. Both amount labels share one object name; the
    // figure identifier tells the columns apart.
    const auto valueColumn = [this, values](const QString &caption, const QString &identifier, ElidingLabel *&amount) {
        amount = cardText(1, TextStyle::title3, QFont::DemiBold, m_estimateCard);
        amount->setObjectName(QStringLiteral("OverviewEstimateAmount"));
        amount->setMinimumScale(0.8);
        QWidget *column = estimateFigure(caption, identifier, amount, m_estimateCard);
        // An Ignored horizontal policy, together with stretch 1 for each column, splits the row
        // evenly between cash and store credit instead of by text width.
        column->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        values->addWidget(column, 1, Qt::AlignTop);
        return column;
    };
    m_cashColumn = valueColumn(QStringLiteral("Cash"), QStringLiteral("OverviewCashEstimate"), m_cashValue);
    m_storeCreditColumn = valueColumn(
        QStringLiteral("Store Credit"), QStringLiteral("OverviewStoreCreditEstimate"), m_storeCreditValue);
    stack->addLayout(values);

    m_estimateNote = ViewStyle::label(QString(), TextStyle::body, m_estimateCard);
    m_estimateNote->setObjectName(QStringLiteral("OverviewEstimateNote"));
    m_estimateNote->setWordWrap(true);
    ViewStyle::applySecondary(m_estimateNote);
    stack->addWidget(m_estimateNote);
    m_estimateFreshness = new FreshnessText(m_estimateCard);
    m_estimateFreshness->setObjectName(QStringLiteral("OverviewEstimateFreshness"));
    stack->addWidget(m_estimateFreshness);

    auto *buttons = new QHBoxLayout;
    QPushButton *refresh = borderedButton(QStringLiteral("Refresh"), QStringLiteral("arrow.clockwise"), m_estimateCard);
    QPushButton *start = prominentButton(QStringLiteral("Start trade-in"), QStringLiteral("safari"), m_estimateCard);
    buttons->addWidget(refresh);
    buttons->addWidget(start);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    // Acts on the store only. Any resulting change reaches this page through the store signals
    // connected in the constructor.
    connect(refresh, &QPushButton::clicked, this, [this] { m_store->refreshQuote(); });
    // Passes the "overview" entry point, which startTradeIn hands to the tracking call.
    connect(start, &QPushButton::clicked, this, [this] { startTradeIn(QStringLiteral("overview")); });
    // A click on the whole card asks for the tradeIn section. Refresh sets whether the card can be
    // clicked from estimate.isClickable, while the Refresh and Start buttons are separate widgets.
    connect(m_estimateCard, &QAbstractButton::clicked, this, [this] { selectSection(QStringLiteral("tradeIn")); });
    return m_estimateCard;
}

GlassPanel *OverviewView::buildPreviousMacCard()
{
    // Filled in by plainCard through its reference argument before it is used.
    QVBoxLayout *stack = nullptr;
    m_previousMacCard = plainCard(QStringLiteral("OverviewPreviousMacTradeInCard"), content(), stack);
    // Children go on the panel's content widget, the one plainCard gave the fixed height.
    QWidget *inside = m_previousMacCard->content();
    stack->addWidget(cardHeading(QStringLiteral("Trade-in"), QStringLiteral("arrow.triangle.2.circlepath"), inside));
    ElidingLabel *title = cardText(2, TextStyle::title3, QFont::DemiBold, inside);
    title->setText(QStringLiteral("Trade in your previous Mac"));
    ElidingLabel *detail = cardText(3, TextStyle::body, QFont::Normal, inside);
    detail->setText(QStringLiteral("Got a Mac you no longer use? We accept eligible devices from 2020 onwards."));
    ViewStyle::applySecondary(detail);
    // The panel is not a CardButton, so this button is the card's only action. It goes through
    // openPreviousMacTradeIn, which tracks its own entry point.
    QPushButton *check = prominentButton(QStringLiteral("Check trade-in value"), QStringLiteral("safari"), inside);
    check->setObjectName(QStringLiteral("OverviewPreviousMacTradeInButton"));
    connect(check, &QPushButton::clicked, this, &OverviewView::openPreviousMacTradeIn);
    stack->addWidget(title);
    stack->addWidget(detail);
    stack->addWidget(check);
    stack->addWidget(
        cardCaption(QStringLiteral("Takes about 2 minutes"), QStringLiteral("clock"), TextStyle::caption, inside));
    return m_previousMacCard;
}

GlassPanel *OverviewView::buildSupportCard()
{
    QVBoxLayout *stack = nullptr;
    m_supportCard = plainCard(QStringLiteral("OverviewSupportCard"), content(), stack);
    QWidget *inside = m_supportCard->content();
    stack->addWidget(
        cardHeading(QStringLiteral("Support"), QStringLiteral("bubble.left.and.text.bubble.right"), inside));
    ElidingLabel *title = cardText(2, TextStyle::title3, QFont::DemiBold, inside);
    title->setText(QStringLiteral("Velmorant help"));
    QLabel *detail
        = ViewStyle::label(QStringLiteral("Quick access to expert Velmorant support."), TextStyle::body, inside);
    detail->setWordWrap(true);
    ViewStyle::applySecondary(detail);
    stack->addWidget(title);
    stack->addWidget(detail);

    auto *contacts = new QHBoxLayout;
    contacts->setSpacing(8);
    QPushButton *email = borderedButton(QStringLiteral("Email"), QStringLiteral("envelope"), inside);
    // The phone button's label is the configured number, trimmed. With an empty number the button
    // is still built but hidden, so the row shows only Email.
    const QString phoneText = m_links->config().supportPhone.trimmed();
    QPushButton *phone = borderedButton(phoneText, QStringLiteral("phone"), inside);
    phone->setObjectName(QStringLiteral("OverviewSupportPhoneButton"));
    phone->setVisible(!phoneText.isEmpty());
    contacts->addWidget(email);
    contacts->addWidget(phone);
    contacts->addStretch(1);
    stack->addLayout(contacts);
    // Asks the dashboard for the support section through selectSection.
    QPushButton *page = borderedButton(QStringLiteral("Open support page"), QStringLiteral("arrow.up.right"), inside);
    stack->addWidget(page);
    // Starts empty; each refresh sets its text from supportOpeningStatus, so the text changes with
    // the clock only when a refresh runs.
    m_supportOpening = cardCaption(QString(), QStringLiteral("clock"), TextStyle::caption, inside);
    m_supportOpening->setObjectName(QStringLiteral("OverviewSupportOpening"));
    stack->addWidget(m_supportOpening);

    connect(email, &QPushButton::clicked, this, [this] { m_links->open(ExternalLinkService::Destination::email); });
    connect(phone, &QPushButton::clicked, this, [this] { m_links->open(ExternalLinkService::Destination::phone); });
    connect(page, &QPushButton::clicked, this, [this] { selectSection(QStringLiteral("support")); });
    return m_supportCard;
}

void OverviewView::refresh()
{
    // One `now` feeds every part that depends on time, so the registration footnote, coverage,
    // estimate freshness and support caption agree within one refresh.
    const Date now = m_store->clock().now();
    // Kept in m_presentation, which runNextStep and presentation() read after this call returns.
    m_presentation = presentOverview(overviewInputs(*m_store), now, m_store->timeZone());
    const OverviewPresentation &p = m_presentation;

    m_subtitle->setText(p.subtitle);

    const OverviewNextStep &step = p.nextStep;
    // Exactly one of the next-step panel and the plan banner is visible. When the plan offer
    // shows, the panel's texts are still set but hidden.
    m_nextStepPanel->setVisible(!step.showsServicePlanOffer);
    m_planBanner->setVisible(step.showsServicePlanOffer);
    // Same font and colour as in buildNextStep, so the symbol height stays the same when the
    // symbol changes.
    const QFont symbolFont = Typography::font(TextStyle::title2, QFont::DemiBold);
    ScreenWidgets::setSymbol(
        m_nextStepSymbol, step.symbol, QFontMetrics(symbolFont).height(), accentColour(palette(), symbolContrast));
    m_nextStepTitle->setText(step.title);
    m_nextStepMessage->setText(step.message);
    setButtonTitle(m_nextStepButton, step.buttonTitle);
    m_nextStepPanel->setAccessibleName(step.title);

    m_issues->setMessages(p.deviceIssues);

    const OverviewDeviceCard &device = p.deviceCard;
    m_deviceModel->setText(device.modelName);
    m_deviceDetail->setText(device.detailText);
    m_deviceSerial->setText(device.serialNumber);
    m_deviceCard->setClickable(device.isClickable);
    m_deviceCard->setAccessibleName(QStringLiteral("Device, ") + device.modelName);

    m_registrationValue->setText(p.registrationCard.value);
    m_registrationDetail->setText(p.registrationCard.detail);
    m_registrationFootnote->setText(p.registrationCard.footnote);
    m_registrationCard->setAccessibleName(QStringLiteral("Registration, ") + p.registrationCard.value);

    const OverviewCoverageCard &coverage = p.coverageCard;
    // Coverage content gets the store's time zone and this refresh's `now`, as the estimate
    // freshness does below.
    m_coverage->setContent(coverage.coverage, coverage.servicePlan, coverage.isCached, now, m_store->timeZone());
    m_coverageCard->setAccessibleName(QStringLiteral("Coverage"));

    const OverviewEstimateCard &estimate = p.estimateCard;
    m_estimateProgress->setVisible(estimate.showsProgress);
    setEstimateFigureAmount(m_cashColumn, m_cashValue, estimate.cashText);
    setEstimateFigureAmount(m_storeCreditColumn, m_storeCreditValue, estimate.storeCreditText);
    m_estimateNote->setText(estimate.note);
    m_estimateFreshness->setContent(
        QStringLiteral("Estimate"), estimate.checkedAt, estimate.isCached, now, m_store->timeZone());
    m_estimateCard->setAccessibleDescription(estimate.accessibilityValue);
    m_estimateCard->setClickable(estimate.isClickable);

    // Example: in buying form with showsEstimateInBuyingForm set, the visible cards are device,
    // registration, coverage, estimate and support. That is five cards, laid out three then two.
    // With the flag clear, previous-Mac takes the estimate's place. In selling form only device
    // and estimate show, two per row.
    const bool buying = !p.sellingForm;
    m_registrationCard->setVisible(buying);
    m_coverageCard->setVisible(buying);
    m_estimateCard->setVisible(p.sellingForm || p.showsEstimateInBuyingForm);
    m_previousMacCard->setVisible(buying && !p.showsEstimateInBuyingForm);
    m_supportCard->setVisible(buying);
    m_cardGrid->setColumnsPerRow(p.sellingForm ? QList<int> { 2 } : QList<int> { 3, 2 });
    // Opening status uses supportTimeZone() rather than the store's time zone.
    m_supportOpening->setText(supportOpeningStatus(now, supportTimeZone()).text);
}

void OverviewView::runNextStep()
{
    // Copied from the presentation of the last refresh, so the action matches the button title the
    // user saw.
    const OverviewAction action = m_presentation.nextStep.action;
    switch (action.kind) {
    case OverviewAction::Kind::refreshDeviceInfo:
        m_store->refreshLocalDeviceInfo();
        break;
    case OverviewAction::Kind::startTradeIn:
        startTradeIn(action.argument);
        break;
    case OverviewAction::Kind::selectSection:
        selectSection(action.argument);
        break;
    // The kind carried by the service-plan-offer step, which the header says uses only its action.
    case OverviewAction::Kind::openWarrantyForm:
        openWarrantyForm();
        break;
    }
}

void OverviewView::selectSection(const QString &section)
{
    m_store->setRequestedDashboardSectionID(section);
}

void OverviewView::startTradeIn(const QString &entryPoint)
{
    m_store->trackTradeInCheckoutOpened(entryPoint);
    // A resolution is passed only when the store's SKU state holds Resolved; any other state sends
    // nullopt.
    std::optional<SKUResolution> resolution;
    if (const auto *resolved = std::get_if<SKUResolutionState::Resolved>(&m_store->skuResolutionState().value))
        resolution = resolved->resolution;
    std::optional<TradeInIntakeAnswers> answers;
    // Answers come from the last completed intake in settings, if there is one; otherwise nullopt
    // is sent.
    if (const auto &intake = m_store->settings().lastCompletedTradeInIntake)
        answers = intake->answers;
    m_links->openTradeInCheckout(m_store->deviceProfile(), resolution, answers, false);
}

void OverviewView::openWarrantyForm()
{
    m_links->open(ExternalLinkService::Destination::warranty);
}

void OverviewView::openPreviousMacTradeIn()
{
    // Tracks under its own entry point, then opens the general trade-in destination instead of the
    // checkout built from this computer's profile.
    m_store->trackTradeInCheckoutOpened(QStringLiteral("overview_previous_mac"));
    m_links->open(ExternalLinkService::Destination::tradeIn);
}

} // namespace velmorant::ui
