/*
 * Builds the three-tab settings window and keeps its controls in step with the store. The
 * constructor builds the General, Data and Legals pages, each inside a scroll area, and records
 * every section block by title in m_sections. It then connects the store's change signals to
 * refresh. refresh recomputes the presentation from the store and pushes it into the widgets under
 * signal blockers, so updates driven by the store do not look like user toggles. Clicks write to
 * the store and then call refresh directly. Reset buttons open a window-modal confirmation, and
 * its finished handler runs the matching store reset only when Reset was the button pressed.
 */
#include "ui/screens/SettingsView.h"

#include "store/AppStore.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/InfoRow.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ToggleSwitch.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// A group of the grouped form: a faint rounded box around its rows.
class SettingsFormGroup : public QFrame
{
public:
    // settingsRows later fetches this layout by casting the group's layout to QVBoxLayout, so the
    // group must keep it as its only layout.
    explicit SettingsFormGroup(QWidget *parent)
        : QFrame(parent)
    {
        auto *rows = new QVBoxLayout(this);
        rows->setContentsMargins(12, 10, 12, 10);
        rows->setSpacing(8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(primaryColour(palette(), 0.1), 1));
        painter.setBrush(primaryColour(palette(), 0.04));
        // Insetting the rectangle by half a pixel keeps the 1-pixel antialiased outline inside the
        // widget instead of half-clipped at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// A mode card: symbol, title and detail in a rounded box, accent-filled and outlined while checked.
class SettingsModeCard : public QAbstractButton
{
public:
    SettingsModeCard(const QString &title, const QString &detail, const QString &symbol, QWidget *parent)
        : QAbstractButton(parent)
        , m_symbol(symbol)
        , m_icon(new QLabel(this))
    {
        // The card is checkable so that refresh can set its state. The store's value, not the
        // click itself, decides which card ends up checked.
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(detail);
        setProperty("symbolName", symbol);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(10);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *titleLabel = ViewStyle::label(title, TextStyle::headline, this);
        QLabel *detailLabel = ViewStyle::label(detail, TextStyle::caption, this);
        detailLabel->setWordWrap(true);
        ViewStyle::applySecondary(detailLabel);
        texts->addWidget(titleLabel);
        texts->addWidget(detailLabel);
        row->addWidget(m_icon, 0, Qt::AlignTop);
        row->addLayout(texts, 1);
        // Draws the icon for the starting unchecked state; later state changes redraw it through
        // checkStateSet.
        applySymbol();
    }

protected:
    // Also when the checked state is set under a signal blocker.
    void checkStateSet() override
    {
        QAbstractButton::checkStateSet();
        // Recolours the icon, accent while checked and secondary otherwise, then schedules a
        // repaint of the box.
        applySymbol();
        update();
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = palette().color(QPalette::Highlight);
        QColor fill = accent;
        fill.setAlphaF(0.1);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Checked: an accent outline over a 10 % accent fill. Unchecked: a faint outline over the
        // palette's base colour.
        painter.setPen(QPen(isChecked() ? accent : primaryColour(palette(), 0.1), 1));
        painter.setBrush(isChecked() ? fill : palette().color(QPalette::Base));
        painter.drawRoundedRect(box, 10, 10);
        // Keyboard focus is shown as a second, 2-pixel rounded line inset by one pixel inside the
        // outline.
        if (hasFocus()) {
            painter.setPen(QPen(accent, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 9, 9);
        }
    }

private:
    void applySymbol()
    {
        // The icon's pixel size is the line height of the title3 font, so it follows that font's
        // size.
        const int size = QFontMetrics(Typography::font(TextStyle::title3)).height();
        m_icon->setPixmap(ViewStyle::symbolPixmap(
            m_symbol, size, isChecked() ? accentColour(palette(), symbolContrast) : secondaryColour(palette())));
    }

    QString m_symbol;
    QLabel *m_icon;
};

QLabel *settingsCaption(const QString &text, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, TextStyle::caption, parent);
    label->setWordWrap(true);
    ViewStyle::applySecondary(label);
    return label;
}

QVBoxLayout *settingsRows(QWidget *group)
{
    // Valid only for widgets whose layout is a QVBoxLayout, such as SettingsFormGroup; the cast is
    // not checked.
    return static_cast<QVBoxLayout *>(group->layout());
}

QWidget *settingsTabPage()
{
    auto *page = new QWidget;
    // Tab pages are vertical columns; section and the tab builders append to this layout by
    // casting it back.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(16);
    return page;
}

void applySettingsSwitch(ToggleSwitch *control, const SwitchState &state)
{
    // Signals are blocked while the switch mirrors the store, and setChecked is skipped when the
    // state already matches.
    const QSignalBlocker blocker(control);
    if (control->isChecked() != state.on)
        control->setChecked(state.on);
    control->setEnabled(state.enabled);
}

} // namespace

// Takes shared ownership of the store and link service. The updates widget is moved into the
// General tab's Updates section.
SettingsView::SettingsView(std::shared_ptr<AppStore> store, QWidget *updates, std::function<void()> quit,
    std::shared_ptr<const ExternalLinkService> links, AppBundleInfo bundle, QWidget *parent)
    : QTabWidget(parent)
    , m_store(std::move(store))
    , m_updates(updates)
    , m_quit(std::move(quit))
    , m_links(std::move(links))
    , m_bundle(std::move(bundle))
{
    setObjectName(QStringLiteral("SettingsView"));
    Typography::setFixedSize(this, contentSize);
    setDocumentMode(false);
    // The tabs are built before refresh, which reads the cards, switches and section map they
    // create.
    addSettingsTab(buildGeneralTab(), QStringLiteral("General"), QStringLiteral("gearshape"));
    addSettingsTab(buildDataTab(), QStringLiteral("Data"), QStringLiteral("externaldrive"));
    addSettingsTab(buildLegalsTab(), QStringLiteral("Legals"), QStringLiteral("scalemass"));

    AppStore *observed = m_store.get();
    // These four signals cover every value settingsInputs reads, so any change the presentation
    // depends on reruns refresh.
    for (auto changed : { &AppStore::settingsChanged, &AppStore::adminPanelAllowedChanged,
             &AppStore::launchAtLoginEnabledChanged, &AppStore::isUpdatingLaunchAtLoginChanged })
        connect(observed, changed, this, &SettingsView::refresh);
    // Sets the first state before the window is shown.
    refresh();
}

// An open confirmation, a child, goes with the window without running its reset.
SettingsView::~SettingsView() = default;

void SettingsView::addSettingsTab(QWidget *page, const QString &title, const QString &symbol)
{
    // Large fonts scroll inside the tab instead of growing the window.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(settingsIdentifier(title));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(page);
    // The window's colour under the texts: a style's tab pane can be lighter than the window (much
    // lighter in a dark palette), too light for secondary text.
    scroll->viewport()->setBackgroundRole(QPalette::Window);
    // The viewport paints the Window colour itself, and the page is left transparent so that
    // colour shows through.
    scroll->viewport()->setAutoFillBackground(true);
    page->setAutoFillBackground(false);
    const int index = QTabWidget::addTab(scroll, SymbolCatalog::icon(symbol), title);
    // The tab's symbol name is stored as the tab's data beside its icon.
    tabBar()->setTabData(index, symbol);
}

QWidget *SettingsView::section(const QString &title, QWidget *page)
{
    auto *block = new QWidget(page);
    // The block, not the form group, carries the section's object name, and it is the block that
    // refresh shows or hides.
    block->setObjectName(settingsIdentifier(title));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    QLabel *heading = ViewStyle::label(title, TextStyle::headline, block);
    heading->setAccessibleName(title);
    auto *group = new SettingsFormGroup(block);
    column->addWidget(heading);
    column->addWidget(group);
    static_cast<QVBoxLayout *>(page->layout())->addWidget(block);
    // Keyed by title so refresh can match each block against the presentation's section lists. A
    // second section with the same title replaces the first entry.
    m_sections[title] = block;
    // Callers add their rows to the returned form group, not to the block.
    return group;
}

ToggleSwitch *SettingsView::switchRow(const QString &title, QWidget *group)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    QLabel *label = ViewStyle::label(title, TextStyle::body, group);
    label->setWordWrap(true);
    auto *control = new ToggleSwitch(group);
    control->setObjectName(settingsIdentifier(title));
    control->setAccessibleName(title);
    // The buddy ties the text to the switch for mnemonics and accessibility.
    label->setBuddy(control);
    control->setLabel(label);
    row->addWidget(label, 1);
    row->addWidget(control, 0, Qt::AlignVCenter);
    settingsRows(group)->addLayout(row);
    return control;
}

QAbstractButton *SettingsView::modeCard(bool selling, QWidget *parent)
{
    const QString title = selling ? QStringLiteral("Sell mode") : QStringLiteral("Buy mode");
    auto *card = new SettingsModeCard(title,
        selling ? QStringLiteral("Get a quick valuation to trade in a device.")
                : QStringLiteral("Register a purchased device and manage support."),
        selling ? QStringLiteral("tag") : QStringLiteral("cart"), parent);
    card->setObjectName(settingsIdentifier(title));
    // The selected card runs the operation again too; the store's value then sets both cards.
    connect(card, &QAbstractButton::clicked, this, [this, selling] {
        m_store->setOrvantaModeEnabled(selling);
        // Calling refresh right after the store write shows the stored mode even if the press left
        // this card unchecked.
        refresh();
    });
    return card;
}

QWidget *SettingsView::buildGeneralTab()
{
    QWidget *page = settingsTabPage();

    QWidget *mode = section(QStringLiteral("Mode"), page);
    auto *cards = new QHBoxLayout;
    cards->setContentsMargins(0, 4, 0, 4);
    cards->setSpacing(10);
    m_buyCard = modeCard(false, mode);
    m_sellCard = modeCard(true, mode);
    cards->addWidget(m_buyCard, 1);
    cards->addWidget(m_sellCard, 1);
    settingsRows(mode)->addLayout(cards);

    QWidget *startup = section(QStringLiteral("Startup"), page);
    m_launchAtLogin = switchRow(QStringLiteral("Launch Velmorant at login"), startup);
    // clicked carries the switch's new state; refresh then shows whatever the store holds
    // afterwards, not the raw click.
    connect(m_launchAtLogin, &QAbstractButton::clicked, this, [this](bool checked) {
        m_store->setLaunchAtLogin(checked);
        refresh();
    });

    QWidget *updates = section(QStringLiteral("Updates"), page);
    // The supplied updates widget is reparented into this section, and its own margins are cleared
    // so it lines up with the other rows. It must already have a layout.
    m_updates->setParent(updates);
    m_updates->layout()->setContentsMargins(0, 0, 0, 0);
    settingsRows(updates)->addWidget(m_updates);

    QWidget *app = section(QStringLiteral("App"), page);
    auto *quitRow = new QHBoxLayout;
    QLabel *quitText = ViewStyle::label(
        QStringLiteral("Velmorant will stop running. You can reopen it from your applications menu."), TextStyle::body,
        app);
    quitText->setWordWrap(true);
    ViewStyle::applySecondary(quitText);
    QPushButton *quit = destructiveButton(QStringLiteral("Quit Velmorant"), QString(), app);
    quit->setObjectName(QStringLiteral("SettingsQuitButton"));
    connect(quit, &QPushButton::clicked, this, [this] {
        // An empty quit action leaves the button doing nothing.
        if (m_quit)
            m_quit();
    });
    quitRow->addWidget(quitText, 1);
    quitRow->addWidget(quit, 0, Qt::AlignVCenter);
    settingsRows(app)->addLayout(quitRow);

    QWidget *about = section(QStringLiteral("About"), page);
    auto *version = new InfoRow(QStringLiteral("Version"), appVersionText(m_bundle), about);
    version->setObjectName(settingsIdentifier(QStringLiteral("Version")));
    auto *build = new InfoRow(QStringLiteral("Build"), appBuildText(m_bundle), about);
    build->setObjectName(settingsIdentifier(QStringLiteral("Build")));
    settingsRows(about)->addWidget(version);
    settingsRows(about)->addWidget(build);

    // The stretch keeps the sections at the top when the page is shorter than the scroll area.
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    return page;
}

QWidget *SettingsView::buildDataTab()
{
    QWidget *page = settingsTabPage();

    QWidget *analytics = section(QStringLiteral("Analytics"), page);
    m_analytics = switchRow(QStringLiteral("Help make Velmorant better"), analytics);
    settingsRows(analytics)->addWidget(settingsCaption(
        QStringLiteral("Share how you use the app and the general type of Mac you have with Google Analytics. This "
                       "helps us fix problems and improve Velmorant. We never share your name, email, postcode, "
                       "serial number or order details."),
        analytics));
    m_adsMeasurement = switchRow(QStringLiteral("Help us understand which ads work"), analytics);
    settingsRows(analytics)->addWidget(settingsCaption(
        QStringLiteral("Tell Google Ads when you start the condition questions or get a quote, including "
                       "the quote amount. This helps us improve our advertising. We won\u2019t use this "
                       "to show you personalised ads or follow you with ads."),
        analytics));
    connect(m_analytics, &QAbstractButton::clicked, this, [this](bool checked) {
        // Goes through consent recording rather than a plain setting, so turning analytics off
        // also turns ads measurement off.
        analyticsToggleChanged(checked);
        refresh();
    });
    connect(m_adsMeasurement, &QAbstractButton::clicked, this, [this](bool checked) {
        // Ads measurement is written on its own; presentSettings keeps this switch disabled while
        // analytics is off.
        m_store->setAdsMeasurementEnabled(checked);
        refresh();
    });

    QWidget *admin = section(QStringLiteral("Admin"), page);
    m_adminPanel = switchRow(QStringLiteral("Show admin panel"), admin);
    settingsRows(admin)->addWidget(
        settingsCaption(QStringLiteral("Shows the Admin section in the left sidebar."), admin));
    connect(m_adminPanel, &QAbstractButton::clicked, this, [this](bool checked) {
        // Edits the stored setting directly. refresh hides the whole Admin section unless the
        // store allows the admin panel.
        m_store->updateSettings([checked](AppSettings &settings) { settings.adminPanelVisible = checked; });
        refresh();
    });

    QWidget *stored = section(QStringLiteral("Stored Locally"), page);
    settingsRows(stored)->addWidget(settingsCaption(
        QStringLiteral("Velmorant stores onboarding status, mode, launch preference, admin visibility, last "
                       "email/postcode, cached coverage, cached order, cached estimate, trade-in catalogue data, and "
                       "coverage history on this Mac."),
        stored));

    QWidget *reset = section(QStringLiteral("Reset"), page);
    // One button per reset target, in table order. Only the all-data entry gets the destructive
    // style.
    for (const ResetButtonText &entry : resetButtons()) {
        QPushButton *button = entry.destructive ? destructiveButton(entry.title, entry.symbol, reset)
                                                : borderedButton(entry.title, entry.symbol, reset);
        button->setObjectName(settingsIdentifier(entry.title));
        // The target is copied into the lambda, so each button opens its own confirmation.
        const ResetTarget target = entry.target;
        connect(button, &QPushButton::clicked, this, [this, target] { presentReset(target); });
        settingsRows(reset)->addWidget(button, 0, Qt::AlignLeft);
    }

    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    return page;
}

QWidget *SettingsView::buildLegalsTab()
{
    QWidget *page = settingsTabPage();
    QWidget *legal = section(QStringLiteral("Legal"), page);
    settingsRows(legal)->setSpacing(2);
    for (const LegalLink &link : legalLinks()) {
        QPushButton *button = borderedButton(link.title, QStringLiteral("doc.text"), legal);
        // "&" is shown, not taken as a shortcut mark.
        button->setText(QString(link.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        button->setObjectName(settingsIdentifier(link.title));
        button->setFlat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Flat, full-width and left-aligned buttons make the links read as a list rather than a
        // row of buttons.
        button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 5px 4px; }"));
        const ExternalLinkService::Destination destination = link.destination;
        connect(button, &QPushButton::clicked, this, [this, destination] { m_links->open(destination); });
        settingsRows(legal)->addWidget(button);
    }
    static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
    return page;
}

void SettingsView::refresh()
{
    m_presentation = presentSettings(settingsInputs(*m_store));
    const SettingsPresentation &p = m_presentation;
    // Legal appears in neither list from presentSettings, so it is always shown. Mode and Admin
    // are hidden while the admin panel is not allowed.
    for (const auto &[title, block] : m_sections)
        block->setVisible(
            p.generalSections.contains(title) || p.dataSections.contains(title) || title == QLatin1String("Legal"));
    for (const auto &[card, selected] :
        { std::pair { m_buyCard, p.buyModeSelected }, std::pair { m_sellCard, p.sellModeSelected } }) {
        // Blocks the card's toggled signal during the store-driven update. checkStateSet still
        // runs, so the icon colour follows.
        const QSignalBlocker blocker(card);
        card->setChecked(selected);
    }
    applySettingsSwitch(m_launchAtLogin, p.launchAtLogin);
    applySettingsSwitch(m_analytics, p.analytics);
    applySettingsSwitch(m_adsMeasurement, p.adsMeasurement);
    applySettingsSwitch(m_adminPanel, p.adminPanel);
}

void SettingsView::presentReset(ResetTarget target)
{
    // At most one confirmation is open. An earlier one is closed first; closing counts as its
    // Cancel escape button, so its reset does not run.
    if (m_resetAlert)
        m_resetAlert->close();
    m_resetTarget = target;
    const ResetAlertText text = resetAlertText(target);
    auto *alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("SettingsResetAlert"));
    // The box deletes itself once closed, which is why the finished handler clears m_resetAlert.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and opened with open(), so only the settings window is blocked and the result
    // arrives through finished.
    alert->setWindowModality(Qt::WindowModal);
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(QStringLiteral("Velmorant"));
    alert->setText(text.title);
    alert->setInformativeText(text.message);
    QPushButton *reset = alert->addButton(QStringLiteral("Reset"), QMessageBox::DestructiveRole);
    reset->setObjectName(QStringLiteral("SettingsResetConfirmButton"));
    makeDestructive(reset);
    QPushButton *cancel = alert->addButton(QMessageBox::Cancel);
    // A stray Return or Escape erases nothing.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    m_resetAlert = alert;
    // The target is captured here rather than read from m_resetTarget, which a newer confirmation
    // may already have replaced.
    connect(alert, &QMessageBox::finished, this, [this, alert, reset, target] {
        const bool confirmed = alert->clickedButton() == reset;
        // Only the current alert clears the shared state, so an older alert finishing late cannot
        // erase a newer alert's target.
        if (m_resetAlert == alert) {
            m_resetAlert = nullptr;
            m_resetTarget.reset();
        }
        // The store reset runs only after the alert state has been cleared.
        if (confirmed)
            performReset(target);
    });
    alert->open();
}

void SettingsView::hideEvent(QHideEvent *event)
{
    QTabWidget::hideEvent(event);
    // Hiding the window closes an open confirmation as a cancel, so no reset runs later from a
    // hidden window.
    if (m_resetAlert)
        m_resetAlert->close();
}

void SettingsView::performReset(ResetTarget target)
{
    // Each target maps to a single store call; all uses resetLocalData.
    switch (target) {
    case ResetTarget::registration:
        m_store->resetRegistrationData();
        break;
    case ResetTarget::cachedAPI:
        m_store->resetCachedAPIData();
        break;
    case ResetTarget::onboarding:
        m_store->resetOnboarding();
        break;
    case ResetTarget::all:
        m_store->resetLocalData();
        break;
    }
}

void SettingsView::analyticsToggleChanged(bool enabled)
{
    // Reads the stored ads choice at the moment of the click. When analytics is turned off, the
    // recorded ads value is false whatever was stored.
    const AnalyticsConsentChoice choice = analyticsToggleConsent(enabled, m_store->settings().adsMeasurementEnabled);
    m_store->recordAnalyticsConsent(
        choice.analytics, choice.adsMeasurement, AnalyticsConsentRecord::Source::settings, false);
}

} // namespace velmorant::ui
