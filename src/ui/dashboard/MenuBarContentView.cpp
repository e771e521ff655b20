/*
 * Builds the tray panel as a fixed-width column that switches between two layouts. The setup
 * layout has one notice and an open button. The main layout has a header, an optional notice card,
 * estimate and coverage cards, and buttons that open the main window, Support or Settings. refresh
 * turns store state into a MenuBarPresentation and applies it; store signals and each showing call
 * refresh again. Buttons record a debug event and write the requested section into the store
 * before bringing the main window forward. Each showing starts an async appearance task, which a
 * counter cancels when the panel hides or shows again.
 */
#include "ui/dashboard/MenuBarContentView.h"

#include "store/AppStore.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/CoverageStatusContent.h"
#include "ui/shared/EstimateFigure.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/Typography.h"
#include "ui/shared/WindowFunctions.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>

namespace velmorant::ui {

namespace {

using Colours::orange;
// The tray panel's cards are smaller than the main window's.
constexpr qreal glassRadius = 20;
// Inner padding of each glass card, used together with glassRadius.
constexpr int cardPadding = 16;

GlassPanel *card(const QString &identifier, QWidget *content, QWidget *parent)
{
    // Wraps the content in a glass card; the object name serves as the card's identifier.
    auto *panel = new GlassPanel(parent);
    panel->setObjectName(identifier);
    panel->setShape(cardPadding, glassRadius);
    panel->setContent(content);
    return panel;
}

// Primary text at the given opacity (secondary or tertiary 0.30).
void setTextOpacity(QWidget *widget, qreal opacity)
{
    // Text is set as well as WindowText so every text role in the widget takes the faded colour.
    QPalette palette = widget->palette();
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(opacity);
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

QLabel *textLabel(const QString &text, TextFace face, QWidget *parent, qreal opacity = 1)
{
    auto *label = new QLabel(text, parent);
    Typography::setFont(label, face);
    // At full opacity the inherited palette is left untouched.
    if (opacity < 1)
        setTextOpacity(label, opacity);
    return label;
}

// A symbol as a label, sized to the font's height and painted in one colour.
QLabel *symbolLabel(const QString &symbol, TextFace face, QWidget *parent, const QColor &colour = {})
{
    auto *label = new QLabel(parent);
    // The icon is square, with its side equal to the line height of the given face.
    const int size = QFontMetrics(Typography::font(face)).height();
    QPixmap pixmap = SymbolCatalog::icon(symbol).pixmap(size, size);
    if (colour.isValid()) {
        QPainter painter(&pixmap);
        // SourceIn paints only where the pixmap is already opaque, so the symbol's shape is filled
        // with the one colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
    }
    label->setPixmap(pixmap);
    // Records which symbol is shown, because the label itself holds only a pixmap.
    label->setProperty("symbolName", symbol);
    return label;
}

QPushButton *panelButton(const QString &title, const QString &symbol, const QString &identifier, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(identifier);
    button->setAccessibleName(title);
    SymbolCatalog::apply(button, symbol);
    // No auto-default, so Return does not trigger whichever button last had focus.
    button->setAutoDefault(false);
    button->setMinimumHeight(button->sizeHint().height() + 8); // a large control
    // Buttons stretch across the panel but keep their height.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

QPushButton *openButton(const QString &title, const QString &identifier, QWidget *parent)
{
    QPushButton *button = panelButton(title, QStringLiteral("macwindow"), identifier, parent);
    makeProminent(button);
    // Adds 10 on top of panelButton's extra 8, so an open button stands 18 taller than its size
    // hint.
    button->setMinimumHeight(button->minimumHeight() + 10);
    return button;
}

} // namespace

MenuBarNotice::MenuBarNotice(QWidget *parent)
    : QAbstractButton(parent)
{
    setAccessibleDescription(QStringLiteral("Opens Velmorant"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    // Warning symbol in orange at title2 size.
    QLabel *warning = symbolLabel(QStringLiteral("exclamationmark.circle.fill"), TextStyle::title2, this, orange);
    row->addWidget(warning, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_title = textLabel({}, TextStyle::headline, this);
    m_message = textLabel({}, TextStyle::body, this, secondaryOpacity);
    m_message->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    row->addLayout(texts, 1);
    row->addSpacing(4);
    // The chevron's colour is read from the palette once, here; later palette changes do not
    // repaint it.
    QLabel *chevron
        = symbolLabel(QStringLiteral("chevron.right"), TextFace(TextStyle::subheadline, QFont::DemiBold), this, [this] {
              QColor tertiary = palette().color(QPalette::WindowText);
              tertiary.setAlphaF(0.30);
              return tertiary;
          }());
    row->addWidget(chevron, 0, Qt::AlignVCenter);
    // The whole rectangle is the button.
    for (QLabel *label : { warning, m_title, m_message, chevron })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The identifier becomes the object name, so each notice kind can be found by name.
void MenuBarNotice::setContent(const MenuNoticeContent &content)
{
    setObjectName(content.accessibilityIdentifier);
    m_title->setText(content.title);
    m_message->setText(content.message);
    // Read as "title, message" by assistive technology.
    setAccessibleName(content.title + QStringLiteral(", ") + content.message);
    // A new message can wrap to a different number of lines, so the layout must ask for the height
    // again.
    updateGeometry();
}

QSize MenuBarNotice::sizeHint() const
{
    // QAbstractButton has no size of its own, so the size comes from the child layout.
    return layout()->sizeHint();
}

QSize MenuBarNotice::minimumSizeHint() const
{
    return layout()->minimumSize();
}

bool MenuBarNotice::hasHeightForWidth() const
{
    // Together with heightForWidth, lets a wrapped message grow the notice taller at narrow
    // widths.
    return true;
}

int MenuBarNotice::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}

void MenuBarNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The glass is tinted orange to match the warning symbol.
    paintGlass(painter, rect(), palette(), glassRadius, orange);
    if (isDown() || underMouse()) {
        QPainterPath path;
        // Inset by half a pixel so the antialiased edge stays inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), glassRadius, glassRadius);
        QColor wash = orange;
        // Pressed shows a stronger wash (0.12) than hover (0.05).
        wash.setAlphaF(isDown() ? 0.12 : 0.05);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path, wash);
    }
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // A 2-pixel focus ring, inset by 1, so the stroke is not clipped at the edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), glassRadius, glassRadius);
    }
}

// Fixed width is panelWidth; the height follows the content through adjustSize in refresh.
MenuBarContentView::MenuBarContentView(std::shared_ptr<AppStore> store, WindowFunctions &windows, QWidget *parent)
    : QWidget(parent)
    , m_store(std::move(store))
    , m_windows(windows)
{
    setObjectName(QStringLiteral("MenuBarContent"));
    Typography::setFixedWidth(this, panelWidth);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(18, 18, 18, 18);
    root->setSpacing(16);

    // Setup layout.
    m_setupLayout = new QWidget(this);
    auto *setup = new QVBoxLayout(m_setupLayout);
    setup->setContentsMargins(0, 0, 0, 0);
    setup->setSpacing(14);
    m_setupNotice = new MenuBarNotice(m_setupLayout);
    // The setup notice always shows the setup-required content; only the main notice changes in
    // refresh.
    m_setupNotice->setContent(menuNoticeContent(MenuNoticeKind::setupRequired));
    setup->addWidget(m_setupNotice);
    QPushButton *setupOpen
        = openButton(QStringLiteral("Open Velmorant"), QStringLiteral("MenuSetupOpenButton"), m_setupLayout);
    setup->addWidget(setupOpen);
    root->addWidget(m_setupLayout);

    // Main layout.
    m_mainLayout = new QWidget(this);
    auto *main = new QVBoxLayout(m_mainLayout);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(16);

    // Kept in a member so refresh can set its accessible name from the mode text.
    auto *header = m_header = new QWidget(m_mainLayout);
    header->setObjectName(QStringLiteral("MenuHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(10);
    m_headerSymbol = new QLabel(header);
    headerRow->addWidget(m_headerSymbol, 0, Qt::AlignVCenter);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(textLabel(QStringLiteral("Velmorant"), TextStyle::headline, header));
    m_modeText = textLabel({}, TextStyle::subheadline, header, secondaryOpacity);
    m_modeText->setObjectName(QStringLiteral("MenuModeText"));
    names->addWidget(m_modeText);
    headerRow->addLayout(names);
    headerRow->addStretch(1);
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    main->addWidget(header);

    auto *cards = new QVBoxLayout;
    cards->setSpacing(12);
    m_notice = new MenuBarNotice(m_mainLayout);
    cards->addWidget(m_notice);

    // No parent yet; card() below hands it to the glass panel as content.
    auto *estimateContent = new QWidget;
    auto *estimate = new QVBoxLayout(estimateContent);
    estimate->setContentsMargins(0, 0, 0, 0);
    estimate->setSpacing(12);
    auto *caption = new QHBoxLayout;
    caption->setSpacing(6);
    const TextFace captionFace(TextStyle::subheadline, QFont::DemiBold);
    QLabel *captionSymbol = symbolLabel(QStringLiteral("sterlingsign.circle"), captionFace, estimateContent);
    setTextOpacity(captionSymbol, secondaryOpacity);
    caption->addWidget(captionSymbol);
    caption->addWidget(textLabel(QStringLiteral("Your estimate"), captionFace, estimateContent, secondaryOpacity));
    caption->addStretch(1);
    estimate->addLayout(caption);
    auto *values = new QHBoxLayout;
    values->setSpacing(20);
    const auto valueColumn = [&](const QString &title, const QString &identifier) {
        QLabel *caption = textLabel(title, TextStyle::subheadline, estimateContent, secondaryOpacity);
        QLabel *value = textLabel({}, TextFace(TextStyle::title2, QFont::DemiBold), estimateContent);
        value->setObjectName(identifier);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setMinimumWidth(0);
        // Ignored width, so a long figure cannot widen the fixed-width panel; each column takes an
        // equal share from its stretch of 1.
        value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        values->addLayout(estimateFigureStack(caption, value), 1);
        return value;
    };
    m_cashValue = valueColumn(QStringLiteral("Cash"), QStringLiteral("MenuCashValue"));
    m_storeCreditValue = valueColumn(QStringLiteral("Store Credit"), QStringLiteral("MenuStoreCreditValue"));
    estimate->addLayout(values);
    m_estimateSummary = card(QStringLiteral("MenuEstimateSummary"), estimateContent, m_mainLayout);
    cards->addWidget(m_estimateSummary);

    // Gets its content in refresh, and only while its card is visible.
    m_coverageCard = new CoverageStatusContent;
    m_coverageSummary = card(QStringLiteral("MenuCoverageSummary"), m_coverageCard, m_mainLayout);
    cards->addWidget(m_coverageSummary);
    main->addLayout(cards);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(10);
    QPushButton *open = openButton(QStringLiteral("Open"), QStringLiteral("MenuOpenButton"), m_mainLayout);
    buttons->addWidget(open);
    auto *secondary = new QHBoxLayout;
    secondary->setSpacing(10);
    QPushButton *support = panelButton(QStringLiteral("Support"), QStringLiteral("bubble.left.and.text.bubble.right"),
        QStringLiteral("MenuSupportButton"), m_mainLayout);
    QPushButton *settings = panelButton(
        QStringLiteral("Settings"), QStringLiteral("gearshape"), QStringLiteral("MenuSettingsButton"), m_mainLayout);
    secondary->addWidget(support, 1);
    secondary->addWidget(settings, 1);
    buttons->addLayout(secondary);
    main->addLayout(buttons);
    root->addWidget(m_mainLayout);
    root->addStretch(1); // height from the content; any more stays below

    // Both the setup notice and the setup open button just bring up the main window; no section is
    // requested.
    connect(m_setupNotice, &QAbstractButton::clicked, this, &MenuBarContentView::openMainWindow);
    connect(setupOpen, &QAbstractButton::clicked, this, &MenuBarContentView::openMainWindow);
    // The main notice's target depends on its kind, which noticePressed reads from the last
    // presentation.
    connect(m_notice, &QAbstractButton::clicked, this, &MenuBarContentView::noticePressed);
    connect(open, &QAbstractButton::clicked, this, &MenuBarContentView::openPrimarySection);
    connect(support, &QAbstractButton::clicked, this,
        [this] { openDashboardSection(QStringLiteral("Open Support"), QStringLiteral("support")); });
    connect(settings, &QAbstractButton::clicked, this, &MenuBarContentView::openSettingsWindow);

    // Ctrl+O opens, while the panel has focus.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, &MenuBarContentView::openShortcutPressed);

    AppStore *observed = m_store.get();
    // Each of these four store signals runs a full refresh.
    for (auto changed : { &AppStore::settingsChanged, &AppStore::coverageRecordChanged, &AppStore::coverageStateChanged,
             &AppStore::estimateStateChanged })
        connect(observed, changed, this, &MenuBarContentView::refresh);
    refresh();
}

void MenuBarContentView::refresh()
{
    const Date now = m_store->clock().now();
    // Stored in a member because noticePressed and the shortcut read it after refresh has
    // returned.
    m_presentation = presentMenuBar(MenuBarInputs::from(*m_store), now, m_store->timeZone());
    const MenuBarPresentation &p = m_presentation;
    // Exactly one of the two layouts is visible at a time.
    m_setupLayout->setVisible(p.setupLayout);
    m_mainLayout->setVisible(!p.setupLayout);

    SymbolCatalog::apply(
        m_headerSymbol, p.headerSymbol, QFontMetrics(Typography::font(TextStyle::title2, QFont::DemiBold)).height());
    m_modeText->setText(p.modeText);
    m_header->setAccessibleName(QStringLiteral("Velmorant, ") + p.modeText);

    // The main notice is shown only in the main layout; in the setup layout the setup notice takes
    // its place.
    const bool mainNotice = p.notice && !p.setupLayout;
    if (mainNotice)
        m_notice->setContent(*p.notice);
    m_notice->setVisible(mainNotice);

    m_estimateSummary->setVisible(p.showsEstimateSummary);
    m_cashValue->setText(p.cashText);
    m_storeCreditValue->setText(p.storeCreditText);
    m_coverageSummary->setVisible(p.showsCoverageSummary);
    // Set even when the card is hidden, so the property always reflects the latest presentation.
    m_coverageSummary->setProperty("isCached", p.isCached);
    if (p.showsCoverageSummary)
        m_coverageCard->setContent(
            m_store->coverageRecord(), m_store->currentServicePlan(), p.isCached, now, m_store->timeZone());
    // Only a top-level panel resizes itself; when embedded, its parent's layout decides the size.
    if (isWindow())
        adjustSize();
}

void MenuBarContentView::openMainWindow()
{
    m_store->recordDebugEvent(QStringLiteral("Menu"), QStringLiteral("Open Velmorant"));
    m_windows.showMainWindow();
}

void MenuBarContentView::openPrimarySection()
{
    const bool selling = m_store->settings().orvantaModeEnabled;
    m_store->recordDebugEvent(QStringLiteral("Menu"),
        QStringLiteral("Open ") + (selling ? QStringLiteral("Trade-in") : QStringLiteral("Overview")));
    // Raw section values, as parseDashboardSection accepts them; selling mode opens trade-in,
    // otherwise the overview.
    m_store->setRequestedDashboardSectionID(selling ? QStringLiteral("tradeIn") : QStringLiteral("overview"));
    m_windows.showMainWindow();
}

void MenuBarContentView::openDashboardSection(const QString &message, const QString &section)
{
    m_store->recordDebugEvent(QStringLiteral("Menu"), message);
    // Written before the window comes forward, so an opening dashboard finds it in its start task.
    m_store->setRequestedDashboardSectionID(section);
    m_windows.showMainWindow();
}

void MenuBarContentView::openQuoteReview()
{
    openDashboardSection(QStringLiteral("Review trade-in quote"), QStringLiteral("tradeIn"));
}

void MenuBarContentView::openSettingsWindow()
{
    m_store->recordDebugEvent(QStringLiteral("Menu"), QStringLiteral("Open Settings"));
    // The window functions make the application regular, show the settings window and activate it;
    // the activation-policy rule applies again at the next change of its inputs.
    m_windows.openSettings();
}

void MenuBarContentView::noticePressed()
{
    // A click with no notice kind in the last presentation does nothing.
    if (!m_presentation.noticeKind)
        return;
    switch (*m_presentation.noticeKind) {
    case MenuNoticeKind::setupRequired:
        openMainWindow();
        break;
    case MenuNoticeKind::deviceUnregistered:
        // An unregistered device opens the register section.
        openDashboardSection(QStringLiteral("Register device"), QStringLiteral("register"));
        break;
    case MenuNoticeKind::quoteRefreshRequired:
        openQuoteReview();
        break;
    }
}

void MenuBarContentView::openShortcutPressed()
{
    // Same choice as the buttons: setup mode opens the window as it is, otherwise the primary
    // section.
    if (m_presentation.setupLayout)
        openMainWindow();
    else
        openPrimarySection();
}

void MenuBarContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Refreshed on every showing, so time-based text such as coverage status uses the current
    // time.
    refresh();
    // The new counter value is this showing's token; a later hide or show makes it stale.
    appear(++m_showing);
}

void MenuBarContentView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    ++m_showing; // ends the appearance task of this showing
}

QCoro::Task<void> MenuBarContentView::appear(quint64 showing)
{
    // Guarded pointer and a copy of the store, because the panel may be destroyed while the task
    // is suspended.
    const QPointer<MenuBarContentView> self(this);
    const std::shared_ptr<AppStore> store = m_store;
    QCoro::Task<void> notificationState = store->refreshNotificationState();
    co_await std::move(notificationState);
    // Stops when the panel is gone or when a hide or a new showing has bumped the counter since
    // this task began.
    if (!self || self->m_showing != showing)
        co_return;
    // The quote is refreshed only in selling mode, after the notification state.
    if (store->settings().orvantaModeEnabled)
        store->refreshQuote();
}

} // namespace velmorant::ui
