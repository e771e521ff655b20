/*
 * Runs the first-launch setup page and its privacy policy overlay. OnboardingView keeps its own
 * OnboardingViewState: every card, switch or checkbox change writes into that state and calls
 * refresh. refresh asks onboardingPresentation for the result and pushes it into the widgets under
 * signal blockers. A stack switches between the setup scroll page and the sell questionnaire flow,
 * whose return callback brings setup back over the draft. Finish starts completeOnboarding, which
 * outlives the page and reports back through a guarded pointer. PrivacyPolicyPanel is an overlay
 * on the window: it dims the window, draws the card with a shadow, hosts an optional web view with
 * a failure message, and follows the window's size.
 */
#include "ui/screens/OnboardingView.h"

#include "store/AppStore.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/screens/SellOnboardingFlowView.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/DesignedWidth.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/ScrollToTop.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ToggleSwitch.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"
#include "ui/shared/WindowFunctions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoroTask>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

constexpr int cardSymbolSize = 30;
constexpr int cardPadding = 20;
constexpr int cardMinimumContentHeight = 150;
constexpr qreal panelCardRadius = 20;
constexpr int panelShadowRadius = 30;

// Runs for the whole completion, whether or not the page is still there: the store's finish, the
// requested section, the setup flag and its reminder, then the page and the main window.
QCoro::Task<void> completeOnboarding(std::shared_ptr<AppStore> store, WindowFunctions *windows,
    QPointer<OnboardingView> page, OnboardingPath path, bool wantsNotifications, bool wantsLaunchAtLogin,
    bool wantsAnalytics, bool wantsAdsMeasurement)
{
    // Selling finishes in Orvanta mode. Buying finishes in buy mode and then asks the dashboard to
    // open its "register" section.
    if (path == OnboardingPath::selling) {
        QCoro::Task<void> finishing = store->finishOnboardingInOrvantaMode(
            wantsNotifications, wantsLaunchAtLogin, wantsAnalytics, wantsAdsMeasurement);
        co_await std::move(finishing);
    } else {
        QCoro::Task<void> finishing = store->finishOnboardingInBuyMode(
            wantsNotifications, wantsLaunchAtLogin, wantsAnalytics, wantsAdsMeasurement);
        co_await std::move(finishing);
        store->setRequestedDashboardSectionID(QStringLiteral("register"));
    }
    // Without window functions, every window step is skipped. The setup flag is read from the
    // settings after the finish, so a finish that did not complete onboarding leaves setup marked
    // incomplete.
    if (windows) {
        windows->setSetupIncomplete(!store->settings().hasCompletedOnboarding);
        windows->syncSetupReminderTask();
    }
    // The page may be destroyed while the finish is awaited; the QPointer is then null and the
    // callback is skipped.
    if (page)
        page->completionFinished(path);
    // Only the buy path opens the main window. The selling path stays on the page, where
    // completionFinished lets the questionnaire show if a draft exists.
    if (path == OnboardingPath::purchased && windows)
        windows->showMainWindow();
}

QCoro::Task<void> resumeDraft(std::shared_ptr<AppStore> store, CancellationToken token)
{
    // The draft is checked again when the task runs, since settings can change between the show
    // and the task starting.
    if (!store->settings().sellOnboardingDraft)
        co_return;
    QCoro::Task<void> preparing = store->prepareSellOnboarding(token);
    co_await std::move(preparing);
}

QLabel *wrappingLabel(const QString &text, TextStyle style, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, style, parent);
    label->setWordWrap(true);
    // Plain text stops strings from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Each switch label is also used as the switch's accessible name by addSwitch.
const QString notificationsText = QStringLiteral("Allow notifications");
const QString launchAtLoginText = QStringLiteral("Open at login and keep running in the background");
const QString analyticsText = QStringLiteral("Help make Velmorant better");
const QString adsMeasurementText = QStringLiteral("Help us understand which ads work");
// The analytics and ads copies are also set as the accessible names of their explanation labels,
// so screen readers announce the full consent text.
const QString analyticsCopy = QStringLiteral(
    "Share how you use the app and the general type of Mac you have with Google Analytics. This helps us fix "
    "problems and improve Velmorant. We never share your name, email, postcode, serial number or order details.");
const QString adsMeasurementCopy = QStringLiteral(
    "Tell Google Ads when you start the condition questions or get a quote, including the quote amount. This helps "
    "us improve our advertising. We won\u2019t use this to show you personalised ads or follow you with ads.");
// There is no permission prompt here: notifications show whenever a notification service answers.
const QString notificationAvailabilityText = QStringLiteral(
    "Notifications appear whenever your desktop's notification service is running. You can turn Velmorant's "
    "notifications off later in Settings.");

} // namespace

PrivacyPolicyPanel::PrivacyPolicyPanel(WebContentView *view, QWidget *window)
    : QWidget(window)
    , m_card(new QWidget(this))
    , m_view(view)
    , m_failure(new StateMessage({}, nullptr))
{
    setObjectName(QStringLiteral("PrivacyPolicyPanel"));
    m_card->setObjectName(QStringLiteral("PrivacyPolicyCard"));
    // The card has a fixed size; only its position changes with the window, through cardRect.
    m_card->setFixedSize(cardWidth, cardHeight);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 12, 12);
    header->addWidget(ViewStyle::label(QStringLiteral("Privacy Policy"), TextStyle::headline, m_card));
    header->addStretch(1);
    auto *close = new QToolButton(m_card);
    close->setObjectName(QStringLiteral("PrivacyPolicyCloseButton"));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // The close icon is sized to the line height of the title2 font, so it scales with the text.
    const int closeSize = QFontMetrics(Typography::font(TextStyle::title2)).height();
    close->setIcon(SymbolCatalog::icon(QStringLiteral("xmark.circle.fill"), secondaryColour(palette())));
    close->setIconSize(QSize(closeSize, closeSize));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &PrivacyPolicyPanel::closeRequested);
    header->addWidget(close);
    column->addLayout(header);
    auto *line = new QFrame(m_card);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 60);"));
    column->addWidget(line);

    auto *content = new QWidget(m_card);
    auto *layers = new QStackedLayout(content);
    // With StackAll, the web view and the failure host are shown together; making the host current
    // puts it on top of the view.
    layers->setStackingMode(QStackedLayout::StackAll);
    auto *failureHost = new QWidget(content);
    auto *failureColumn = new QVBoxLayout(failureHost);
    failureColumn->setContentsMargins(16, 16, 16, 16);
    failureColumn->addStretch(1);
    m_failure->setParent(failureHost);
    failureColumn->addWidget(m_failure);
    failureColumn->addStretch(1);
    // The failure host stays hidden until setErrorMessage receives a message, and passes mouse
    // events through to the view beneath it.
    failureHost->setVisible(false);
    failureHost->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The web view is optional; without one, the card holds only the failure message.
    if (m_view) {
        m_view->setParent(content);
        layers->addWidget(m_view);
    }
    layers->addWidget(failureHost);
    layers->setCurrentWidget(failureHost);
    column->addWidget(content, 1);

    // Watching the window lets the panel follow its size; place also sets the starting geometry.
    window->installEventFilter(this);
    place();
    // Focus starts on the close button, so the keyboard can dismiss the panel at once.
    close->setFocus();
}

void PrivacyPolicyPanel::setErrorMessage(const std::optional<QString> &message)
{
    // Clearing the message keeps the old content but hides its host.
    if (message)
        m_failure->setContent(
            { QStringLiteral("exclamationmark.triangle"), QStringLiteral("Couldn't load"), *message });
    m_failure->parentWidget()->setVisible(message.has_value());
    // One or the other: the web engine draws its own error page, which the message would cover only in part.
    if (m_view)
        m_view->setVisible(!message.has_value());
}

QRect PrivacyPolicyPanel::cardRect() const
{
    // Centres the card in the panel. Example: a panel 200 pixels wider than the card puts the card
    // 100 pixels from the left edge.
    return QRect(QPoint((width() - cardWidth) / 2, (height() - cardHeight) / 2), QSize(cardWidth, cardHeight));
}

void PrivacyPolicyPanel::place()
{
    // The panel covers the whole window. raise keeps it above widgets that were added to the
    // window after it.
    setGeometry(parentWidget()->rect());
    m_card->setGeometry(cardRect());
    raise();
}

bool PrivacyPolicyPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the window move the panel. The filter never consumes events, because it
    // returns the base result.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void PrivacyPolicyPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dims the whole window with black at alpha 102 of 255.
    painter.fillRect(rect(), QColor(0, 0, 0, 102));
    // The card's shadow, drawn here so nothing is composed over the web view.
    const QRectF card = cardRect();
    // Ten rings, at steps 30, 27 and so on down to 3, each with a growing radius. fade is 0 at
    // step 30 and 0.9 at step 3. Example at step 3: 255 × 0.33 × 0.81 × 0.25 gives alpha 17. The
    // rings overlap, so the shadow darkens towards the card.
    for (int step = panelShadowRadius; step > 0; step -= 3) {
        QPainterPath ring;
        ring.addRoundedRect(card.adjusted(-step, -step, step, step), panelCardRadius + step, panelCardRadius + step);
        const qreal fade = 1.0 - qreal(step) / panelShadowRadius;
        painter.fillPath(ring, QColor(0, 0, 0, int(255 * 0.33 * fade * fade * 0.25)));
    }
    QPainterPath shape;
    // The half-pixel inset puts the one-pixel border on whole pixels.
    shape.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), panelCardRadius, panelCardRadius);
    painter.fillPath(shape, palette().color(QPalette::Window));
    painter.setPen(QPen(primaryColour(palette(), 0.08), 1));
    painter.drawPath(shape);
}

void PrivacyPolicyPanel::mousePressEvent(QMouseEvent *event)
{
    // Every press is accepted so it never reaches the page beneath. A press outside the card
    // closes the panel; a press on the card's own background does nothing.
    event->accept();
    if (!cardRect().contains(event->position().toPoint()))
        Q_EMIT closeRequested();
}

OnboardingView::OnboardingView(std::shared_ptr<AppStore> store, SceneStorage &sceneStorage, WindowFunctions *windows,
    WebContentViewFactory webContent, QUrl privacyPolicyURL, QWidget *parent)
    : QWidget(parent)
    , m_store(std::move(store))
    , m_windows(windows)
    , m_webContent(std::move(webContent))
    , m_privacyPolicyURL(std::move(privacyPolicyURL))
{
    setObjectName(QStringLiteral("OnboardingView"));
    m_stack = new QStackedWidget(this);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_stack);
    m_setup = buildSetup();
    m_stack->addWidget(m_setup);
    // The flow's callback returns to setup while keeping the draft.
    m_flow = new SellOnboardingFlowView(
        m_store, sceneStorage, [this] { returnToSetup(); }, m_stack);
    m_stack->addWidget(m_flow);

    // Settings changes carry the draft flag and errorMessageChanged carries the error line; both
    // feed the presentation.
    connect(m_store.get(), &AppStore::settingsChanged, this, &OnboardingView::scheduleRefresh);
    connect(m_store.get(), &AppStore::errorMessageChanged, this, &OnboardingView::scheduleRefresh);
    refresh();
}

OnboardingView::~OnboardingView()
{
    // The panel belongs to the window; it goes with the page.
    delete m_panel.data();
}

QScrollArea *OnboardingView::buildSetup()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("OnboardingSetupPage"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keepDesignedWidth(scroll);
    auto *outer = new QWidget;
    auto *row = new QHBoxLayout(outer);
    row->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(outer);
    // Caps the content's width at the scaled 1040 through Typography::follow. The zero-stretch
    // item after the content takes the leftover width on the right.
    Typography::follow(content, [content] { content->setMaximumWidth(Typography::scaled(1040)); });
    row->addWidget(content, 1);
    row->addStretch(0);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(24);
    column->setAlignment(Qt::AlignTop);

    auto *header = new QVBoxLayout;
    header->setSpacing(8);
    m_setupTitle = ViewStyle::label(QStringLiteral("Set Up Velmorant"), TextStyle::largeTitle, QFont::DemiBold);
    header->addWidget(m_setupTitle);
    QLabel *subtitle
        = wrappingLabel(QStringLiteral("Choose whether you're buying or selling to personalise your experience."),
            TextStyle::title3, content);
    ViewStyle::applySecondary(subtitle);
    header->addWidget(subtitle);
    column->addLayout(header);

    auto *cards = new QHBoxLayout;
    cards->setSpacing(16);
    // Button ids are the path values, so idClicked converts straight back with OnboardingPath(id).
    m_cards = new QButtonGroup(this);
    m_cards->setExclusive(true);
    const auto makeCard = [&](OnboardingPath path, const QString &symbol, const QString &title,
                              const QString &description, const QString &identifier, QLabel *&symbolLabel) {
        auto *card = new CardButton(content);
        card->setObjectName(identifier);
        card->setCheckable(true);
        card->setPadding(cardPadding);
        // Grows with its description, which wraps over the card's whole width: no alignment of the
        // stack itself, which would hold the texts to their preferred size; a closing stretch packs
        // them at the top instead.
        card->setMinimumContentHeight(cardMinimumContentHeight);
        card->stack()->setAlignment(Qt::Alignment());
        card->setAccessibleName(title);
        card->setAccessibleDescription(description);
        card->stack()->setSpacing(14);
        symbolLabel
            = ScreenWidgets::symbolLabel(symbol, cardSymbolSize, cardSymbolSize + 4, secondaryColour(palette()), card);
        card->stack()->addWidget(symbolLabel, 0, Qt::AlignLeft);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(6);
        texts->addWidget(ViewStyle::label(title, TextStyle::title2, QFont::DemiBold, card));
        QLabel *detail = wrappingLabel(description, TextStyle::body, card);
        ViewStyle::applySecondary(detail);
        texts->addWidget(detail);
        card->stack()->addLayout(texts);
        card->stack()->addStretch(1);
        m_cards->addButton(card, int(path));
        cards->addWidget(card, 1, Qt::AlignTop);
        return card;
    };
    m_purchasedCard = makeCard(OnboardingPath::purchased, QStringLiteral("checkmark.seal"), QStringLiteral("Buy"),
        QStringLiteral("Use Velmorant to register your device, monitor coverage, receive quick support and more."),
        QStringLiteral("OnboardingPurchasedCard"), m_purchasedSymbol);
    m_sellingCard
        = makeCard(OnboardingPath::selling, QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("Sell"),
            QStringLiteral("Automatically detect your device details for a faster, more accurate trade-in."),
            QStringLiteral("OnboardingSellingCard"), m_sellingSymbol);
    // A click only records the path; refresh then sets both cards' checked state from the
    // presentation.
    connect(m_cards, &QButtonGroup::idClicked, this, [this](int id) { selectPath(OnboardingPath(id)); });
    column->addLayout(cards);

    m_section = new GlassPanel(content);
    m_section->setContent(buildSection());
    column->addWidget(m_section);
    column->addStretch(1);

    scroll->setWidget(outer);
    return scroll;
}

QWidget *OnboardingView::buildSection()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addWidget(new SymbolTextLabel(QStringLiteral("Recommended Setup"), QStringLiteral("bell.badge"),
        TextStyle::headline, QFont::Normal, section));
    m_modeText = wrappingLabel({}, TextStyle::body, section);
    ViewStyle::applySecondary(m_modeText);
    column->addWidget(m_modeText);

    auto *list = new QVBoxLayout;
    list->setSpacing(8);
    // There are exactly three rows, matching the three recommendations each path gives. refresh
    // blanks any row that has no text.
    for (int item = 0; item < 3; ++item) {
        auto *row
            = new SymbolTextLabel({}, QStringLiteral("checkmark.circle"), TextStyle::callout, QFont::Normal, section);
        row->setColour(secondaryColour(palette()));
        m_recommendations.push_back(row);
        list->addWidget(row);
    }
    column->addLayout(list);

    auto *switches = new QVBoxLayout;
    switches->setContentsMargins(0, 4, 0, 4);
    switches->setSpacing(12);
    // Each switch starts from m_state's defaults, the same values refresh writes back into it
    // later.
    m_notifications = addSwitch(switches, notificationsText, m_state.wantsNotifications);
    m_notificationExplanation = addExplanation(switches, {});
    addExplanation(switches, notificationAvailabilityText);
    m_launchAtLogin = addSwitch(switches, launchAtLoginText, m_state.wantsLaunchAtLogin);
    addExplanation(switches,
        QStringLiteral("Keeping Velmorant running means reminders and advice can arrive before something becomes "
                       "urgent."));
    addExplanation(switches, QStringLiteral("You can change launch-at-login any time in Settings."));
    m_analytics = addSwitch(switches, analyticsText, m_state.wantsAnalytics);
    m_analytics->setObjectName(QStringLiteral("OnboardingAnalyticsToggle"));
    QLabel *analyticsExplanation = addExplanation(switches, analyticsCopy);
    analyticsExplanation->setObjectName(QStringLiteral("OnboardingAnalyticsConsentCopy"));
    analyticsExplanation->setAccessibleName(analyticsCopy);
    m_adsMeasurement = addSwitch(switches, adsMeasurementText, m_state.wantsAdsMeasurement);
    m_adsMeasurement->setObjectName(QStringLiteral("OnboardingAdsMeasurementToggle"));
    QLabel *adsExplanation = addExplanation(switches, adsMeasurementCopy);
    adsExplanation->setObjectName(QStringLiteral("OnboardingAdsMeasurementConsentCopy"));
    adsExplanation->setAccessibleName(adsMeasurementCopy);
    column->addLayout(switches);

    connect(m_notifications, &ToggleSwitch::toggled, this, [this](bool on) {
        m_state.wantsNotifications = on;
        refresh();
    });
    connect(m_launchAtLogin, &ToggleSwitch::toggled, this, [this](bool on) {
        m_state.wantsLaunchAtLogin = on;
        refresh();
    });
    connect(m_analytics, &ToggleSwitch::toggled, this, &OnboardingView::setWantsAnalytics);
    connect(m_adsMeasurement, &ToggleSwitch::toggled, this, [this](bool on) {
        m_state.wantsAdsMeasurement = on;
        refresh();
    });

    auto *agreement = new QHBoxLayout;
    agreement->setSpacing(6);
    m_agreement = new QCheckBox(section);
    m_agreement->setObjectName(QStringLiteral("OnboardingPrivacyPolicyToggle"));
    m_agreement->setAccessibleName(QStringLiteral("I agree to the Privacy Policy."));
    agreement->addWidget(m_agreement);
    // The href is only used in the label's markup: it is the encoded and HTML-escaped URL, or a
    // fixed placeholder when the URL is invalid or empty. Activating the link ignores it and opens
    // the panel.
    const QString href = m_privacyPolicyURL.isValid() && !m_privacyPolicyURL.isEmpty()
        ? QString::fromUtf8(m_privacyPolicyURL.toEncoded()).toHtmlEscaped()
        : QStringLiteral("privacy-policy");
    auto *agreementText = ViewStyle::label(QString(), TextStyle::callout, section);
    agreementText->setObjectName(QStringLiteral("OnboardingPrivacyPolicyLabel"));
    ViewStyle::setLinkedText(
        agreementText, QStringLiteral("I agree to the <a href=\"%1\">Privacy Policy</a>.").arg(href));
    // With external links off, a click on the link reaches linkActivated and opens the in-window
    // panel instead of a browser.
    agreementText->setOpenExternalLinks(false);
    agreementText->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    agreementText->setFocusPolicy(Qt::StrongFocus);
    connect(agreementText, &QLabel::linkActivated, this, [this] { openPrivacyPolicy(); });
    agreement->addWidget(agreementText);
    agreement->addStretch(1);
    column->addLayout(agreement);
    connect(m_agreement, &QCheckBox::toggled, this, [this](bool on) {
        m_state.agreedToPrivacyPolicy = on;
        refresh();
    });

    // The error line is plain text and wraps, so a long store message is shown literally and in
    // full.
    m_error = new SymbolTextLabel(
        {}, QStringLiteral("exclamationmark.triangle.fill"), TextStyle::callout, QFont::Normal, section);
    m_error->setObjectName(QStringLiteral("OnboardingError"));
    m_error->textLabel()->setTextFormat(Qt::PlainText);
    m_error->textLabel()->setWordWrap(true);
    m_error->setColour(Colours::orange);
    column->addWidget(m_error);

    auto *finish = new QHBoxLayout;
    m_finish = prominentButton(QStringLiteral("Finish Setup"), QStringLiteral("arrow.right.circle"), section);
    m_finish->setObjectName(QStringLiteral("OnboardingFinishButton"));
    m_finish->setMinimumHeight(36);
    connect(m_finish, &QPushButton::clicked, this, &OnboardingView::finishSetup);
    finish->addWidget(m_finish);
    m_progress = new BusyIndicator(16, section);
    m_progress->setObjectName(QStringLiteral("OnboardingProgress"));
    finish->addWidget(m_progress);
    finish->addStretch(1);
    column->addLayout(finish);
    return section;
}

ToggleSwitch *OnboardingView::addSwitch(QLayout *column, const QString &text, bool checked)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *toggle = new ToggleSwitch;
    toggle->setChecked(checked);
    toggle->setAccessibleName(text);
    QLabel *label = ViewStyle::label(text, TextStyle::body);
    toggle->setLabel(label);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    row->addWidget(label, 1, Qt::AlignVCenter);
    // The cast relies on the caller passing a box layout; every caller here passes a QVBoxLayout.
    static_cast<QBoxLayout *>(column)->addLayout(row);
    return toggle;
}

QLabel *OnboardingView::addExplanation(QLayout *column, const QString &text)
{
    QLabel *label = wrappingLabel(text, TextStyle::caption, nullptr);
    ViewStyle::applySecondary(label);
    column->addWidget(label);
    return label;
}

void OnboardingView::scheduleRefresh()
{
    // Store signals go through m_refreshCall instead of calling refresh directly.
    m_refreshCall.schedule();
}

void OnboardingView::refresh()
{
    // Only the draft flag and the error message come from the store; everything else comes from
    // the page's own state.
    m_presentation
        = onboardingPresentation(m_state, m_store->settings().sellOnboardingDraft.has_value(), m_store->errorMessage());
    const OnboardingPresentation &shown = m_presentation;
    QWidget *content = shown.showsQuestionnaire ? static_cast<QWidget *>(m_flow) : m_setup;
    if (QWidget *leaving = m_stack->currentWidget(); leaving != content) {
        // Focus moves only if it was inside the page that is leaving, so a refresh never pulls
        // focus from elsewhere in the window.
        const QWidget *focused = window()->focusWidget();
        const bool keyboardFollows = focused && leaving->isAncestorOf(focused);
        m_stack->setCurrentWidget(content);
        // The page that comes in opens at its top, however far the other was scrolled; the keyboard
        // the owner used on the page that went goes to the top of the new one.
        if (content == m_flow) {
            if (keyboardFollows)
                m_flow->focusTop();
            m_flow->showFromTop();
        } else {
            if (keyboardFollows)
                m_setupTitle->setFocus(Qt::OtherFocusReason);
            scrollToTop(m_setup);
        }
    }

    {
        const QSignalBlocker purchased(m_purchasedCard);
        const QSignalBlocker selling(m_sellingCard);
        // An exclusive group cannot uncheck its checked button, so exclusivity is lifted while
        // both cards are set; this lets both be unchecked when no path is chosen. The blockers
        // keep these writes silent.
        m_cards->setExclusive(false);
        m_purchasedCard->setChecked(shown.purchasedSelected);
        m_sellingCard->setChecked(shown.sellingSelected);
        m_cards->setExclusive(true);
    }
    const QColor accent = accentColour(palette(), symbolContrast);
    const QColor secondary = secondaryColour(palette());
    // The chosen card's symbol takes the accent colour and the other takes the secondary colour.
    ScreenWidgets::setSymbol(m_purchasedSymbol, QStringLiteral("checkmark.seal"), cardSymbolSize,
        shown.purchasedSelected ? accent : secondary);
    ScreenWidgets::setSymbol(m_sellingSymbol, QStringLiteral("arrow.triangle.2.circlepath"), cardSymbolSize,
        shown.sellingSelected ? accent : secondary);

    {
        // Blocked so that setChecked does not fire the toggled handlers, which would write the
        // state again and call refresh again.
        const QSignalBlocker analytics(m_analytics);
        const QSignalBlocker ads(m_adsMeasurement);
        const QSignalBlocker notifications(m_notifications);
        const QSignalBlocker login(m_launchAtLogin);
        const QSignalBlocker agreement(m_agreement);
        m_notifications->setChecked(m_state.wantsNotifications);
        m_launchAtLogin->setChecked(m_state.wantsLaunchAtLogin);
        m_analytics->setChecked(m_state.wantsAnalytics);
        m_adsMeasurement->setChecked(m_state.wantsAdsMeasurement);
        // Ads measurement can only be switched while analytics is on.
        m_adsMeasurement->setEnabled(shown.adsMeasurementEnabled);
        m_agreement->setChecked(m_state.agreedToPrivacyPolicy);
    }

    m_section->setVisible(shown.section.has_value());
    // With no path, the section's widgets keep their last texts while hidden.
    if (!shown.section)
        return;
    const OnboardingSection &section = *shown.section;
    setTextIfChanged(m_modeText, section.modeText);
    // Example: three rows and three recommendations fill every row; with two recommendations, the
    // third row is set to empty text.
    for (std::size_t item = 0; item < m_recommendations.size(); ++item) {
        const QString text = item < std::size_t(section.recommendations.size())
            ? section.recommendations.at(qsizetype(item))
            : QString();
        if (m_recommendations[item]->text() != text)
            m_recommendations[item]->setText(text);
    }
    setTextIfChanged(m_notificationExplanation, section.notificationExplanation);
    // The text is only replaced when it differs. When no error is present the label is hidden but
    // keeps its previous text.
    if (section.errorLine && m_error->text() != *section.errorLine)
        m_error->setText(*section.errorLine);
    m_error->setVisible(section.errorLine.has_value());
    setButtonTitle(m_finish, section.finishTitle);
    m_finish->setEnabled(section.finishEnabled);
    m_progress->setVisible(section.showsProgress);
}

void OnboardingView::selectPath(OnboardingPath path)
{
    m_state.selectedPath = path;
    refresh();
}

void OnboardingView::setWantsAnalytics(bool wanted)
{
    m_state = withAnalytics(m_state, wanted);
    refresh();
}

void OnboardingView::returnToSetup()
{
    // This keeps setup in front of a saved draft. Choosing selling reopens the selling section the
    // owner came from.
    m_state.isShowingSetupOverDraft = true;
    m_state.selectedPath = OnboardingPath::selling;
    refresh();
}

void OnboardingView::completionFinished(OnboardingPath path)
{
    m_state.isCompleting = false;
    // After a selling finish, setup no longer hides the questionnaire. A purchased finish leaves
    // the flag unchanged.
    if (path == OnboardingPath::selling)
        m_state.isShowingSetupOverDraft = false;
    refresh();
}

void OnboardingView::finishSetup()
{
    // This repeats the conditions of finishEnabled, so a press that arrives before the button
    // updates does nothing.
    if (!m_state.selectedPath || m_state.isCompleting || !m_state.agreedToPrivacyPolicy)
        return;
    // Completing is marked and shown before the task starts, which disables the button and shows
    // progress.
    m_state.isCompleting = true;
    refresh();
    // Last: with an instant store the dashboard may retire this page before the call returns.
    completeOnboarding(m_store, m_windows, QPointer<OnboardingView>(this), *m_state.selectedPath,
        m_state.wantsNotifications, m_state.wantsLaunchAtLogin, m_state.wantsAnalytics, m_state.wantsAdsMeasurement);
}

void OnboardingView::openPrivacyPolicy()
{
    // Only one panel can be open at a time.
    if (m_panel)
        return;
    // An empty factory gives no web view, so the panel shows only the failure message.
    WebContentView *view = m_webContent ? m_webContent(nullptr) : nullptr;
    m_panel = new PrivacyPolicyPanel(view, window());
    connect(m_panel, &PrivacyPolicyPanel::closeRequested, this, &OnboardingView::closePrivacyPolicy);
    if (view) {
        connect(view, &WebContentView::loadStateChanged, this, &OnboardingView::webViewStateChanged);
        view->setUrl(m_privacyPolicyURL);
    }
    // The last known load error is kept across panels, so a reopened panel shows it until the new
    // load reports its own state.
    m_panel->setErrorMessage(m_privacyPolicyErrorMessage);
    // The page beneath takes neither clicks nor keys while the panel is open.
    m_stack->setEnabled(false);
    m_panel->show();
    // Focus goes to the close button, looked up by its object name.
    if (auto *close = m_panel->findChild<QToolButton *>(QStringLiteral("PrivacyPolicyCloseButton")))
        close->setFocus();
}

void OnboardingView::closePrivacyPolicy()
{
    // deleteLater is used because this slot runs from the panel's own closeRequested, emitted from
    // inside its click and mouse handlers. The pointer is cleared at once, so a reopen before the
    // deletion creates a fresh panel.
    if (m_panel)
        m_panel->deleteLater();
    m_panel = nullptr;
    // Re-enables the page, which was disabled while the panel was open.
    m_stack->setEnabled(true);
}

void OnboardingView::webViewStateChanged()
{
    // sender identifies the view that reported, and anything other than a WebContentView is
    // ignored. The state is stored even with no panel open, ready for the next one.
    auto *view = qobject_cast<WebContentView *>(sender());
    if (!view)
        return;
    m_isPrivacyPolicyLoading = view->isLoading();
    m_privacyPolicyErrorMessage = view->errorMessage();
    if (m_panel)
        m_panel->setErrorMessage(m_privacyPolicyErrorMessage);
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The draft resume starts only on the first show; later shows do not restart it.
    if (m_resumeStarted)
        return;
    m_resumeStarted = true;
    if (m_store->settings().sellOnboardingDraft)
        m_store->restartTask(m_resumeTask, resumeDraft);
}

} // namespace velmorant::ui
