/*
 * Builds the My Mac screen's widgets once and then fills them from a MyMacPresentation. The
 * constructor computes an initial presentation and builds the header, warnings, device card and
 * detail panels, keeping pointers to every widget that changes. It also connects the store's
 * device, settings and battery signals to scheduleRefresh. refresh() recomputes the presentation
 * from the store and writes it into those widgets, showing or hiding battery rows and the verdict.
 * Showing the screen may start a cached battery read, and the refresh button re-reads the device
 * and may start a forced one.
 */
#include "ui/screens/MyMacView.h"

#include "store/AppStore.h"
#include "ui/shared/AdaptiveGridLayout.h"
#include "ui/shared/Colours.h"
#include "ui/shared/CopyableInfoRow.h"
#include "ui/shared/ExternalLinkService.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/InfoRow.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/ViewStyle.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// Matches the five spec lines presentMyMac produces; refresh fills only as many as both counts
// allow.
constexpr int myMacSpecLineCount = 5;
// The most battery rows batteryRows returns: three outside selling mode, two in it.
constexpr int myMacBatteryRowLimit = 3;

// A details panel: glass around a stack that starts with its heading.
GlassPanel *detailsPanel(const QString &identifier, const QString &title, const QString &symbol, int minimumHeight,
    QWidget *parent, QVBoxLayout *&stack)
{
    auto *panel = new GlassPanel(parent);
    panel->setObjectName(identifier);
    auto *content = new QWidget;
    // The minimum height keeps the panel's content at least this tall even with few rows.
    content->setMinimumHeight(minimumHeight);
    // The new column is handed back through `stack`, so the caller appends its rows below the
    // heading.
    stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->setAlignment(Qt::AlignTop);
    // The heading goes first so every panel's rows follow beneath it.
    stack->addWidget(new SymbolTextLabel(title, symbol, TextStyle::headline, QFont::Bold, content));
    panel->setContent(content);
    // An ignored horizontal size hint lets the adaptive grid set the panel's width instead of the
    // content.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return panel;
}

QColor levelColour(StatusLevel level, const QPalette &palette)
{
    switch (level) {
    case StatusLevel::fine:
        return Colours::green;
    case StatusLevel::warning:
        return Colours::orange;
    case StatusLevel::undetermined:
        break;
    }
    // Undetermined, and any level outside the cases, uses the palette's secondary colour.
    return secondaryColour(palette);
}

// Handed to the store, which keeps itself alive until the read ends.
QCoro::Task<void> forcedNativeHealthRead(std::shared_ptr<AppStore> store)
{
    // Holding both pointers in the coroutine frame keeps the store and its battery store alive
    // across the wait, whether or not the view still exists.
    const std::shared_ptr<BatteryStore> battery = store->batteryStore();
    // true asks for a forced read, where appear() passes false.
    QCoro::Task<void> read = battery->refreshNativeHealth(true);
    co_await std::move(read);
}

} // namespace

StatusLabel::StatusLabel(QWidget *parent)
    : SymbolTextLabel(QString(), QString(), TextStyle::callout, QFont::Normal, parent)
{
}

void StatusLabel::setStatus(const StatusText &status)
{
    // Kept so status() reports what is shown; the colour is taken from the palette at this moment.
    m_status = status;
    setText(status.text);
    setSymbol(status.symbol());
    setColour(levelColour(status.level, palette()));
}

MyMacView::MyMacView(std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent)
    : ScreenScrollView(QStringLiteral("MyMacView"), parent)
    , m_store(std::move(store))
    , m_links(std::move(links))
{
    // Computed before building because the identifier and storage rows are created from it, one
    // widget per row.
    m_presentation = presentMyMac(myMacInputs(*m_store));
    QVBoxLayout *page = stack();
    page->addWidget(buildHeader());

    // Starts empty; refresh() supplies its messages.
    m_warnings = new MessageGrid(2, 240, QStringLiteral("MyMacIdentifierWarning"), content());
    m_warnings->setObjectName(QStringLiteral("MyMacIdentifierWarnings"));
    page->addWidget(m_warnings);
    page->addWidget(buildDeviceCard());
    page->addWidget(buildDetails());
    page->addStretch(1);

    AppStore *observed = m_store.get();
    connect(observed, &AppStore::deviceProfileChanged, this, &MyMacView::scheduleRefresh);
    connect(observed, &AppStore::settingsChanged, this, &MyMacView::scheduleRefresh);
    // Device profile, settings and native battery health are the three inputs myMacInputs reads,
    // so a change to any of them schedules a refresh.
    connect(m_store->batteryStore().get(), &BatteryStore::nativeHealthChanged, this, &MyMacView::scheduleRefresh);
    // The builders leave labels empty, so this first fill is what shows the initial values.
    refresh();
}

MyMacView::~MyMacView() = default;

QWidget *MyMacView::buildHeader()
{
    auto *header = new QWidget(content());
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // Created without a symbol; refresh() sets the family symbol.
    m_headerSymbol = ScreenWidgets::symbolLabel(QString(), 42, 54, accentColour(palette(), symbolContrast), header);
    m_headerSymbol->setObjectName(QStringLiteral("MyMacHeaderSymbol"));
    auto *names = new QVBoxLayout;
    names->setSpacing(8);
    names->addWidget(ViewStyle::label(QStringLiteral("My Mac"), TextStyle::largeTitle, QFont::DemiBold, header));
    m_name = ViewStyle::label(QString(), TextStyle::title3, header);
    m_name->setObjectName(QStringLiteral("MyMacName"));
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewStyle::applySecondary(m_name);
    m_name->setWordWrap(true);
    names->addWidget(m_name);
    QPushButton *refresh
        = borderedButton(QStringLiteral("Refresh device info"), QStringLiteral("arrow.clockwise"), header);
    refresh->setObjectName(QStringLiteral("MyMacRefreshButton"));
    connect(refresh, &QPushButton::clicked, this, &MyMacView::refreshDeviceInfo);
    row->addWidget(m_headerSymbol, 0, Qt::AlignTop);
    row->addLayout(names, 1);
    row->addWidget(refresh, 0, Qt::AlignTop);
    return header;
}

QWidget *MyMacView::buildDeviceCard()
{
    auto *card = new GlassPanel(content());
    card->setObjectName(QStringLiteral("MyMacDeviceCard"));
    auto *inside = new QWidget;
    auto *column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);

    auto *identity = new QHBoxLayout;
    identity->setSpacing(14);
    m_cardSymbol = ScreenWidgets::symbolLabel(QString(), 34, 42, secondaryColour(palette()), inside);
    m_cardSymbol->setObjectName(QStringLiteral("MyMacCardSymbol"));
    auto *names = new QVBoxLayout;
    names->setSpacing(3);
    m_modelName = ViewStyle::label(QString(), TextStyle::title2, QFont::DemiBold, inside);
    m_modelName->setObjectName(QStringLiteral("MyMacModelName"));
    m_modelIdentifier = ViewStyle::label(QString(), TextStyle::body, inside);
    m_modelIdentifier->setObjectName(QStringLiteral("MyMacModelIdentifier"));
    m_modelIdentifier->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewStyle::applySecondary(m_modelIdentifier);
    // Long names wrap rather than widen the card past the window.
    m_modelName->setWordWrap(true);
    m_modelIdentifier->setWordWrap(true);
    names->addWidget(m_modelName);
    names->addWidget(m_modelIdentifier);
    identity->addWidget(m_cardSymbol, 0, Qt::AlignVCenter);
    identity->addLayout(names, 1);
    column->addLayout(identity);

    auto *divider = new QFrame(inside);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    QPalette faint = divider->palette();
    faint.setColor(QPalette::WindowText, primaryColour(faint, 0.12));
    divider->setPalette(faint);
    column->addWidget(divider);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(12);
    const QFont lineFont = Typography::font(TextStyle::title3);
    for (int index = 0; index < myMacSpecLineCount; ++index) {
        auto *line = new QHBoxLayout;
        line->setSpacing(12);
        // The symbol is as tall as a title3 line so each icon matches its text; refresh() uses the
        // same height.
        QLabel *symbol = ScreenWidgets::symbolLabel(
            QString(), QFontMetrics(lineFont).height(), 26, secondaryColour(palette()), inside);
        QLabel *value = ViewStyle::label(QString(), TextStyle::title3, QFont::DemiBold, inside);
        value->setObjectName(QStringLiteral("MyMacSpecLine"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        line->addWidget(symbol, 0, Qt::AlignVCenter);
        line->addWidget(value, 1);
        lines->addLayout(line);
        m_specSymbols.push_back(symbol);
        m_specValues.push_back(value);
    }
    column->addLayout(lines);
    card->setContent(inside);
    return card;
}

QWidget *MyMacView::buildDetails()
{
    auto *details = new QWidget(content());
    details->setObjectName(QStringLiteral("MyMacDetails"));
    // Two columns where each panel has room for its rows, else one.
    auto *grid = new AdaptiveGridLayout(300, 18, details);

    QVBoxLayout *stack = nullptr;
    GlassPanel *identifiers = detailsPanel(QStringLiteral("MyMacIdentifiersPanel"), QStringLiteral("Identifiers"),
        QStringLiteral("number"), 220, details, stack);
    // Labels are set here once and refresh() updates only the values, so labels must not change
    // between presentations.
    for (const RowText &row : m_presentation.identifiers) {
        auto *copyable = new CopyableInfoRow(m_store->pasteboard(), row.label, row.value, std::nullopt, details);
        copyable->setAccessibleName(row.label);
        stack->addWidget(copyable);
        m_identifiers.push_back(copyable);
    }
    QPushButton *useForSupport
        = borderedButton(QStringLiteral("Use this info for support"), QStringLiteral("envelope"), details);
    stack->addWidget(useForSupport);
    // This button mails the store's own device summary, while the Email summary button builds its
    // text with supportSummaryText.
    connect(useForSupport, &QPushButton::clicked, this,
        [this] { m_links->openSupportEmail(QStringLiteral("Help With My Device"), m_store->deviceSummaryText()); });
    grid->addWidget(identifiers);

    GlassPanel *battery = detailsPanel(QStringLiteral("MyMacBatteryPanel"), QStringLiteral("Battery"),
        QStringLiteral("battery.100"), 220, details, stack);
    // All three rows exist from the start; refresh() hides those the current presentation does not
    // fill.
    for (int index = 0; index < myMacBatteryRowLimit; ++index) {
        auto *row = new InfoRow(QString(), QString(), details);
        row->setObjectName(QStringLiteral("MyMacBatteryRow"));
        stack->addWidget(row);
        m_batteryRows.push_back(row);
    }
    m_batteryVerdict = new StatusLabel(details);
    m_batteryVerdict->setObjectName(QStringLiteral("MyMacBatteryVerdict"));
    m_batteryNote = ViewStyle::label(QString(), TextStyle::caption, details);
    m_batteryNote->setObjectName(QStringLiteral("MyMacBatteryNote"));
    m_batteryNote->setWordWrap(true);
    ViewStyle::applySecondary(m_batteryNote);
    stack->addWidget(m_batteryVerdict);
    stack->addWidget(m_batteryNote);
    grid->addWidget(battery);

    GlassPanel *storage = detailsPanel(QStringLiteral("MyMacStoragePanel"), QStringLiteral("Storage"),
        QStringLiteral("internaldrive"), 180, details, stack);
    // The row count is fixed by the presentation at construction; refresh() writes only as many
    // rows as both sides have.
    for (std::size_t index = 0; index < m_presentation.storageRows.size(); ++index) {
        auto *row = new InfoRow(QString(), QString(), details);
        row->setObjectName(QStringLiteral("MyMacStorageRow"));
        stack->addWidget(row);
        m_storageRows.push_back(row);
    }
    m_storageVerdict = new StatusLabel(details);
    m_storageVerdict->setObjectName(QStringLiteral("MyMacStorageVerdict"));
    stack->addWidget(m_storageVerdict);
    grid->addWidget(storage);

    GlassPanel *privacy = detailsPanel(QStringLiteral("MyMacPrivacyPanel"), QStringLiteral("Privacy"),
        QStringLiteral("lock.shield"), 180, details, stack);
    QLabel *note = ViewStyle::label(
        QStringLiteral("Velmorant reads device identifiers, hardware specs, battery health, storage capacity, system "
                       "version, and free disk space locally on this Mac. Registration, coverage, and order checks "
                       "only send the details needed for that request."),
        TextStyle::body, details);
    note->setWordWrap(true);
    ViewStyle::applySecondary(note);
    stack->addWidget(note);
    auto *buttons = new QHBoxLayout;
    QPushButton *remote = borderedButton(
        QStringLiteral("Remote Support"), QStringLiteral("person.crop.circle.badge.questionmark"), details);
    QPushButton *summary = borderedButton(QStringLiteral("Email summary"), QStringLiteral("envelope"), details);
    buttons->addWidget(remote, 0, Qt::AlignVCenter);
    buttons->addWidget(summary, 0, Qt::AlignVCenter);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    connect(remote, &QPushButton::clicked, this,
        [this] { m_links->open(ExternalLinkService::Destination::remoteSupport); });
    // The summary is built at click time, so it reflects the store's current profile, order and
    // coverage.
    connect(summary, &QPushButton::clicked, this, [this] {
        m_links->openSupportEmail(QStringLiteral("Support summary"),
            supportSummaryText(m_store->deviceProfile(), m_store->orderDetails(), m_store->coverageRecord()));
    });
    grid->addWidget(privacy);
    return details;
}

void MyMacView::refresh()
{
    // Each call rebuilds the whole presentation from the store's current state.
    m_presentation = presentMyMac(myMacInputs(*m_store));
    const MyMacPresentation &p = m_presentation;

    // Same sizes and colours as at construction, now with the model family's symbol.
    ScreenWidgets::setSymbol(m_headerSymbol, p.familySymbol, 42, accentColour(palette(), symbolContrast));
    ScreenWidgets::setSymbol(m_cardSymbol, p.familySymbol, 34, secondaryColour(palette()));
    m_name->setText(p.name);
    m_modelName->setText(p.modelName);
    m_modelIdentifier->setText(p.modelIdentifier);

    m_warnings->setMessages(p.warnings);

    const int lineSymbolSize = QFontMetrics(Typography::font(TextStyle::title3)).height();
    // Bounded by both sizes, so a mismatch leaves extra widgets untouched rather than indexing
    // past the end.
    for (std::size_t index = 0; index < m_specValues.size() && index < p.specLines.size(); ++index) {
        ScreenWidgets::setSymbol(
            m_specSymbols[index], p.specLines[index].symbol, lineSymbolSize, secondaryColour(palette()));
        m_specValues[index]->setText(p.specLines[index].text);
        m_specValues[index]->setAccessibleName(p.specLines[index].text);
    }

    for (std::size_t index = 0; index < m_identifiers.size() && index < p.identifiers.size(); ++index)
        m_identifiers[index]->setValue(p.identifiers[index].value);

    // Example: in selling mode there are two rows, so the third widget is hidden; leaving selling
    // mode shows it again with its new label.
    for (std::size_t index = 0; index < m_batteryRows.size(); ++index) {
        const bool shown = index < p.batteryRows.size();
        if (shown) {
            m_batteryRows[index]->setLabel(p.batteryRows[index].label);
            m_batteryRows[index]->setValue(p.batteryRows[index].value);
            m_batteryRows[index]->setAccessibleName(p.batteryRows[index].label);
        }
        m_batteryRows[index]->setVisible(shown);
    }
    // Without a verdict the label is only hidden and keeps its previous status.
    if (p.batteryVerdict)
        m_batteryVerdict->setStatus(*p.batteryVerdict);
    m_batteryVerdict->setVisible(p.batteryVerdict.has_value());
    // The note text is cleared when absent, then hidden.
    m_batteryNote->setText(p.batteryNote.value_or(QString()));
    m_batteryNote->setVisible(p.batteryNote.has_value());

    for (std::size_t index = 0; index < m_storageRows.size() && index < p.storageRows.size(); ++index) {
        m_storageRows[index]->setLabel(p.storageRows[index].label);
        m_storageRows[index]->setValue(p.storageRows[index].value);
        m_storageRows[index]->setAccessibleName(p.storageRows[index].label);
    }
    // Storage always has a verdict, so it is set without a visibility check.
    m_storageVerdict->setStatus(p.storageVerdict);
}

void MyMacView::refreshDeviceInfo()
{
    // The device is re-read first, so the fresh presentation below decides from updated inputs
    // whether the battery read applies.
    m_store->refreshLocalDeviceInfo();
    if (presentMyMac(myMacInputs(*m_store)).readsBatteryOnRefresh)
        m_store->startDetached(forcedNativeHealthRead);
}

void MyMacView::showEvent(QShowEvent *event)
{
    ScreenScrollView::showEvent(event);
    // Runs on every show; the handler returns without waiting for the read.
    appear();
}

QCoro::Task<void> MyMacView::appear()
{
    // Decided afresh at each appearance from the store's current inputs.
    if (!presentMyMac(myMacInputs(*m_store)).readsBatteryOnAppearance)
        co_return;
    // The reading arrives through the battery store's signal; nothing here runs after the wait,
    // so a screen gone meanwhile is fine.
    const std::shared_ptr<BatteryStore> battery = m_store->batteryStore();
    QCoro::Task<void> read = battery->refreshNativeHealth(false);
    co_await std::move(read);
}

} // namespace velmorant::ui
