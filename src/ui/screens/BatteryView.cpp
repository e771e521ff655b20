#include "ui/screens/BatteryView.h"

#include "battery/BatteryStore.h"
#include "ui/screens/BatteryChartGeometry.h"
#include "ui/screens/BatteryChartView.h"
#include "ui/screens/BatteryHelpButton.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/LinkButton.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ToggleSwitch.h"
#include "ui/shared/ViewStyle.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>

namespace velmorant::ui {

namespace {

using Colours::gray;
using Colours::green;
using Colours::orange;
using Colours::red;

// A size in the system font, scaled from the body font like the text styles.
QFont scaledFont(qreal macPoints, QFont::Weight weight = QFont::Normal)
{
    QFont font = Typography::font(TextStyle::body);
    font.setPointSizeF(std::max<qreal>(8, font.pointSizeF() * macPoints / 13));
    font.setWeight(weight);
    return font;
}

int symbolSize(const QFont &font)
{
    return QFontMetrics(font).height();
}

QLabel *secondaryLabel(const QString &text, TextStyle style, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, style, parent);
    ViewStyle::applySecondary(label);
    return label;
}

QLabel *wrapped(QLabel *label)
{
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

// A symbol and a title on one line, in one font; the symbol in the text's colour unless given.
struct SymbolTitle
{
    QWidget *widget;
    QLabel *symbol;
    QLabel *title;
};

SymbolTitle symbolTitle(const QString &symbol, const QString &title, const QFont &font, QWidget *parent,
    std::optional<QColor> colour = std::nullopt)
{
    auto *widget = new QWidget(parent);
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new QLabel(widget);
    auto *text = new QLabel(title, widget);
    text->setTextFormat(Qt::PlainText);
    text->setFont(font);
    if (colour) {
        SymbolCatalog::apply(icon, symbol, symbolSize(font), *colour);
        ViewStyle::applyColour(text, *colour);
    } else {
        SymbolCatalog::apply(icon, symbol, symbolSize(font));
    }
    row->addWidget(icon, 0, Qt::AlignVCenter);
    row->addWidget(text, 1);
    return { widget, icon, text };
}

// A card's header row, starting with its title and symbol in the headline font.
QHBoxLayout *cardHeader(const QString &symbol, const QString &title, QWidget *content)
{
    auto *header = new QHBoxLayout;
    header->addWidget(symbolTitle(symbol, title, Typography::font(TextStyle::headline), content).widget);
    return header;
}

// The Charge Limit and Temperature Alerts cards: exactly 270 high, a help button beside the title.
struct ProtectionCard
{
    QWidget *content;
    QVBoxLayout *stack;
    QHBoxLayout *header;
};

ProtectionCard protectionCard(
    const QString &symbol, const QString &title, const QString &help, const QString &helpLabel)
{
    auto *content = new QWidget;
    content->setFixedHeight(270);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    QHBoxLayout *header = cardHeader(symbol, title, content);
    header->addWidget(new BatteryHelpButton(help, helpLabel, content));
    header->addStretch(1);
    stack->addLayout(header);
    return { content, stack, header };
}

// Buttons are named by their card and their title without blanks: "BatteryMonitorCard.ShowinFolder".
QPushButton *button(const QString &title, const QString &card, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(card + QLatin1Char('.') + QString(title).remove(QLatin1Char(' ')));
    button->setAccessibleName(title);
    button->setAutoDefault(false);
    return button;
}

// A shared button named by its card, as `button` names its own.
QPushButton *named(QPushButton *result, const QString &card)
{
    result->setObjectName(card + QLatin1Char('.') + QString(result->text()).remove(QLatin1Char(' ')));
    return result;
}

QPushButton *linkButton(const QString &title, const QString &card, QWidget *parent)
{
    return named(ui::linkButton(title, parent), card);
}

using ScreenWidgets::column;

GlassPanel *card(const QString &identifier, QWidget *content, QWidget *parent)
{
    auto *panel = new GlassPanel(parent);
    panel->setObjectName(identifier);
    panel->setContent(content);
    return panel;
}

// A capsule behind a symbol and a title, both in the tint.
class Badge : public QWidget
{
public:
    using QWidget::QWidget;
    void setTint(const QColor &tint)
    {
        m_tint = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_tint;
        fill.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        const QRectF shape = QRectF(rect());
        painter.drawRoundedRect(shape, shape.height() / 2, shape.height() / 2);
    }

private:
    QColor m_tint = gray;
};

// Green to orange to red in a thin capsule.
class ChargeScaleBar : public QWidget
{
public:
    explicit ChargeScaleBar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(7);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0, green);
        gradient.setColorAt(0.5, orange);
        gradient.setColorAt(1, red);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(shape, gradient);
    }
};

QCoro::Task<void> runHolding(std::shared_ptr<BatteryStore> store, QCoro::Task<void> (BatteryStore::*operation)())
{
    QCoro::Task<void> task = (store.get()->*operation)();
    co_await std::move(task);
}

const QString summaryHelp = QStringLiteral("Maximum capacity compares how much charge your battery can hold now with "
                                           "when it was new. The kernel provides the official battery condition.");
const QString limitHelp = QStringLiteral(
    "A lower Charge Limit can reduce battery ageing. The system manages charging; Velmorant only opens the setting.");
const QString temperatureHelp = QStringLiteral(
    "Velmorant warns you when the reported battery temperature reaches this level. It does not control charging.");

} // namespace

BatteryView::BatteryView(
    std::shared_ptr<BatteryStore> store, BatteryScreenActions actions, QTimeZone zone, QWidget *parent)
    : QScrollArea(parent)
    , m_store(std::move(store))
    , m_actions(std::move(actions))
    , m_zone(std::move(zone))
    , m_hasReadSnapshot(m_store->snapshot().has_value())
{
    setObjectName(QStringLiteral("BatteryView"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("BatteryViewContent"));
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(24, 24, 24, 24);
    page->setSpacing(18);

    auto *header = new QWidget(content);
    QVBoxLayout *headerLayout = column(header, 5);
    headerLayout->addWidget(ViewStyle::label(QStringLiteral("Battery"), TextStyle::largeTitle, QFont::Bold, header));
    headerLayout->addWidget(wrapped(secondaryLabel(QStringLiteral("Understand your battery\u2019s condition, help "
                                                                  "protect its lifespan and investigate unexpected "
                                                                  "battery drain."),
        TextStyle::title3, header)));
    page->addWidget(header);
    page->addWidget(buildSummary());
    page->addWidget(buildBanner());
    auto *protection = new QHBoxLayout;
    protection->setSpacing(16);
    protection->addWidget(buildChargeLimitCard(), 1, Qt::AlignTop);
    protection->addWidget(buildTemperatureCard(), 1, Qt::AlignTop);
    page->addLayout(protection);
    page->addWidget(buildNotice());
    page->addWidget(buildCheckCard());
    page->addWidget(buildMonitorCard());
    page->addStretch(1);
    setWidget(content);

    BatteryStore *observed = m_store.get();
    for (auto changed :
        { &BatteryStore::nativeHealthChanged, &BatteryStore::checkHistoryChanged, &BatteryStore::activeCheckChanged,
            &BatteryStore::activeMonitorChanged, &BatteryStore::lastMonitorReportURLChanged,
            &BatteryStore::lastMonitorCompletedAtChanged, &BatteryStore::lastIncompleteMonitorReportURLChanged,
            &BatteryStore::notificationStateChanged, &BatteryStore::temperatureAlertIsActiveChanged,
            &BatteryStore::preferencesChanged, &BatteryStore::alertMessageChanged })
        connect(observed, changed, this, &BatteryView::scheduleRefresh);
    connect(observed, &BatteryStore::snapshotChanged, this, [this] {
        m_hasReadSnapshot = true;
        scheduleRefresh();
    });
    refresh();
}

BatteryView::~BatteryView()
{
    // The message stays in the store until the owner dismisses it.
    closeAlert();
}

QWidget *BatteryView::buildSummary()
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    m_chargeSymbol = new QLabel(content);
    m_chargeSymbol->setObjectName(QStringLiteral("BatteryChargeSymbol"));
    row->addWidget(m_chargeSymbol, 0, Qt::AlignVCenter);

    auto *figures = new QVBoxLayout;
    figures->setSpacing(6);
    auto *chargeLine = new QHBoxLayout;
    chargeLine->setSpacing(10);
    m_chargeText = new QLabel(content);
    m_chargeText->setObjectName(QStringLiteral("BatteryChargeText"));
    m_chargeText->setFont(scaledFont(32, QFont::Bold));
    m_powerSource = ViewStyle::label(QString(), TextStyle::headline, content);
    m_powerSource->setObjectName(QStringLiteral("BatteryPowerSourceText"));
    chargeLine->addWidget(m_chargeText, 0, Qt::AlignBaseline);
    chargeLine->addWidget(m_powerSource, 0, Qt::AlignBaseline);
    chargeLine->addStretch(1);
    figures->addLayout(chargeLine);

    auto *capacityLine = new QHBoxLayout;
    capacityLine->setSpacing(6);
    m_capacity = secondaryLabel(QString(), TextStyle::body, content);
    m_capacity->setObjectName(QStringLiteral("BatteryMaximumCapacityText"));
    auto *help = new BatteryHelpButton(summaryHelp, QStringLiteral("About maximum capacity"), content);
    m_cycles = secondaryLabel(QString(), TextStyle::body, content);
    m_cycles->setObjectName(QStringLiteral("BatteryCyclesText"));
    capacityLine->addWidget(m_capacity);
    capacityLine->addWidget(help);
    capacityLine->addWidget(m_cycles);
    capacityLine->addStretch(1);
    figures->addLayout(capacityLine);
    row->addLayout(figures, 1);

    auto *badge = new Badge(content);
    m_badge = badge;
    m_badge->setObjectName(QStringLiteral("BatteryConditionBadge"));
    auto *badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(14, 7, 14, 7);
    badgeRow->setSpacing(6);
    m_badgeSymbol = new QLabel(m_badge);
    m_badgeText = ViewStyle::label(QString(), TextStyle::callout, QFont::DemiBold, m_badge);
    badgeRow->addWidget(m_badgeSymbol);
    badgeRow->addWidget(m_badgeText);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    m_summary = card(QStringLiteral("BatterySummaryCard"), content, nullptr);
    return m_summary;
}

QWidget *BatteryView::buildBanner()
{
    const QString identifier = QStringLiteral("BatteryCoveredServiceBanner");
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_bannerSymbol = new QLabel(content);
    m_bannerSymbol->setFixedWidth(30);
    m_bannerSymbol->setAlignment(Qt::AlignCenter);
    row->addWidget(m_bannerSymbol);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(ViewStyle::label(QStringLiteral("Battery service may be covered"), TextStyle::headline, content));
    texts->addWidget(
        wrapped(secondaryLabel(QStringLiteral("The kernel recommends battery service and this Mac has active "
                                              "cover. Contact Velmorant Support to confirm whether a "
                                              "battery replacement is included."),
            TextStyle::callout, content)));
    row->addLayout(texts, 1);
    QPushButton *contact = named(prominentButton(QStringLiteral("Contact Support"), QString(), content), identifier);
    QPushButton *coverage = linkButton(QStringLiteral("View Coverage"), identifier, content);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(contact);
    buttons->addWidget(coverage);
    row->addLayout(buttons);
    connect(contact, &QPushButton::clicked, this, [this] {
        if (m_actions.onContactSupport)
            m_actions.onContactSupport();
    });
    connect(coverage, &QPushButton::clicked, this, [this] {
        if (m_actions.onViewCoverage)
            m_actions.onViewCoverage();
    });

    GlassPanel *panel = card(identifier, content, nullptr);
    panel->setAccessibleName(QStringLiteral("Battery service may be covered"));
    m_banner = panel;
    return panel;
}

QWidget *BatteryView::buildChargeLimitCard()
{
    const QString identifier = QStringLiteral("BatteryChargeLimitCard");
    const auto [content, stack, header] = protectionCard(QStringLiteral("battery.75percent"),
        QStringLiteral("Charge Limit"), limitHelp, QStringLiteral("About Charge Limit"));

    m_limitBody = new QWidget(content);
    m_limitBody->setObjectName(QStringLiteral("BatteryChargeLimitBody"));
    QVBoxLayout *limit = column(m_limitBody, 14);
    auto *setting = new QHBoxLayout;
    setting->setSpacing(6);
    setting->addWidget(
        ViewStyle::label(QStringLiteral("Current setting:"), TextStyle::callout, QFont::DemiBold, m_limitBody), 0,
        Qt::AlignBaseline);
    m_limitSetting = secondaryLabel(QString(), TextStyle::callout, m_limitBody);
    m_limitSetting->setObjectName(QStringLiteral("BatteryChargeLimitSetting"));
    setting->addWidget(m_limitSetting, 0, Qt::AlignBaseline);
    setting->addStretch(1);
    limit->addLayout(setting);

    auto *scale = new QVBoxLayout;
    scale->setSpacing(7);
    scale->addWidget(new ChargeScaleBar(m_limitBody));
    auto *levels = new QHBoxLayout;
    levels->setSpacing(10);
    const struct
    {
        const char16_t *level;
        QColor colour;
        const char16_t *description;
    } columns[] = {
        { u"80%", green, u"More protection from ageing" },
        { u"90%", orange, u"Balanced for everyday use" },
        { u"100%", red, u"Most time between charges" },
    };
    for (const auto &entry : columns) {
        auto *level = new QVBoxLayout;
        level->setSpacing(2);
        QLabel *figure
            = ViewStyle::label(QString::fromUtf16(entry.level), TextStyle::callout, QFont::Bold, m_limitBody);
        ViewStyle::applyColour(figure, entry.colour);
        level->addWidget(figure);
        level->addWidget(
            wrapped(secondaryLabel(QString::fromUtf16(entry.description), TextStyle::caption, m_limitBody)));
        level->addStretch(1);
        levels->addLayout(level, 1);
    }
    scale->addLayout(levels);
    limit->addLayout(scale);
    limit->addWidget(wrapped(secondaryLabel(QStringLiteral("Charging stops at this level. Changing it needs "
                                                           "administrator rights, so Velmorant only reads it. Some "
                                                           "desktops let you change it in their power settings."),
        TextStyle::callout, m_limitBody)));
    stack->addWidget(m_limitBody);

    m_noLimitBody = new QWidget(content);
    m_noLimitBody->setObjectName(QStringLiteral("BatteryNoChargeLimitBody"));
    QVBoxLayout *noLimit = column(m_noLimitBody, 14);
    noLimit->addWidget(wrapped(ViewStyle::label(QStringLiteral("Charge Limit isn\u2019t available on this Mac"),
        TextStyle::title3, QFont::DemiBold, m_noLimitBody)));
    noLimit->addWidget(
        wrapped(secondaryLabel(QStringLiteral("The system doesn\u2019t report a charge limit for this battery."),
            TextStyle::callout, m_noLimitBody)));
    stack->addWidget(m_noLimitBody);

    QPushButton *settings = button(QStringLiteral("Open Battery Settings"), identifier, content);
    connect(settings, &QPushButton::clicked, this, [this] { openBatterySettings(*m_store->services().launcher); });
    stack->addWidget(settings, 0, Qt::AlignLeft);
    stack->addStretch(1);
    return card(identifier, content, nullptr);
}

QWidget *BatteryView::buildTemperatureCard()
{
    const QString identifier = QStringLiteral("BatteryTemperatureAlertCard");
    const auto [content, stack, header] = protectionCard(QStringLiteral("thermometer.medium"),
        QStringLiteral("Temperature Alerts"), temperatureHelp, QStringLiteral("About temperature alerts"));
    m_alertsSwitch = new ToggleSwitch(content);
    m_alertsSwitch->setObjectName(identifier + QStringLiteral(".TemperatureAlerts"));
    m_alertsSwitch->setAccessibleName(QStringLiteral("Temperature Alerts"));
    header->addWidget(m_alertsSwitch);
    // Only the owner's press reaches the store; refresh() sets the state under a signal blocker.
    connect(m_alertsSwitch, &QAbstractButton::clicked, this,
        [this](bool checked) { m_store->setTemperatureAlertsEnabled(checked); });

    auto *levelRow = new QHBoxLayout;
    levelRow->setSpacing(14);
    auto *picker = new QWidget(content);
    picker->setFixedWidth(145);
    auto *pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(6);
    pickerRow->addWidget(ViewStyle::label(QStringLiteral("Alert me at"), TextStyle::body, picker));
    m_threshold = new QComboBox(picker);
    m_threshold->setObjectName(identifier + QStringLiteral(".Alertmeat"));
    m_threshold->setAccessibleName(QStringLiteral("Alert me at"));
    for (int celsius = BatteryPreferences::minimumThresholdCelsius;
         celsius <= BatteryPreferences::maximumThresholdCelsius; ++celsius)
        m_threshold->addItem(temperatureLevelText(celsius), celsius);
    pickerRow->addWidget(m_threshold, 1);
    levelRow->addWidget(picker);
    connect(m_threshold, &QComboBox::activated, this,
        [this](int index) { m_store->setTemperatureAlertThreshold(m_threshold->itemData(index).toInt()); });
    m_temperature = ViewStyle::label(QString(), TextStyle::callout, QFont::Medium, content);
    m_temperature->setObjectName(QStringLiteral("BatteryCurrentTemperature"));
    levelRow->addWidget(m_temperature, 1);
    stack->addLayout(levelRow);

    stack->addWidget(
        wrapped(secondaryLabel(QStringLiteral("Alerts work while Velmorant is running. The system continues "
                                              "to manage charging and thermal protection."),
            TextStyle::callout, content)));

    const SymbolTitle line = symbolTitle(QStringLiteral("exclamationmark.triangle.fill"), QString(),
        Typography::font(TextStyle::caption, QFont::DemiBold), content, orange);
    m_alertLine = line.widget;
    m_alertLine->setObjectName(QStringLiteral("BatteryTemperatureAlertLine"));
    m_alertLineText = wrapped(line.title);
    stack->addWidget(m_alertLine);
    stack->addStretch(1);
    return card(identifier, content, nullptr);
}

QWidget *BatteryView::buildNotice()
{
    m_notice = new StateMessage(
        BannerContent { QStringLiteral("bell.slash"), QStringLiteral("Battery notifications are turned off"),
            QStringLiteral("Turn them on to receive temperature and test-progress alerts when Velmorant isn\u2019t in "
                           "front.") });
    const QString identifier = QStringLiteral("BatteryNotificationsOffNotice");
    m_notice->setObjectName(identifier);
    QPushButton *open = button(QStringLiteral("Open Notification Settings"), identifier, m_notice);
    if (auto *row = qobject_cast<QHBoxLayout *>(m_notice->layout())) {
        row->setSpacing(12);
        row->addWidget(open, 0, Qt::AlignVCenter);
    }
    connect(open, &QPushButton::clicked, this,
        [this] { m_store->services().notificationService->openNotificationSettings(); });
    return m_notice;
}

QWidget *BatteryView::buildCheckCard()
{
    const QString identifier = QStringLiteral("BatteryCheckCard");
    auto *content = new QWidget;
    QVBoxLayout *stack = column(content, 16);

    QHBoxLayout *header
        = cardHeader(QStringLiteral("heart.text.clipboard"), QStringLiteral("Battery Health Check"), content);
    header->addStretch(1);
    m_setUp = named(
        prominentButton(QStringLiteral("Set Up Health Check"), QStringLiteral("list.bullet.clipboard"), content),
        identifier);
    m_start = named(
        prominentButton(QStringLiteral("Start Health Check"), QStringLiteral("play.fill"), content), identifier);
    m_resume = named(
        prominentButton(QStringLiteral("Resume Health Check"), QStringLiteral("arrow.clockwise"), content), identifier);
    m_stop = named(destructiveButton(QStringLiteral("Stop Health Check"), QString(), content), identifier);
    for (QPushButton *control : { m_setUp, m_start, m_resume, m_stop })
        header->addWidget(control);
    connect(m_setUp, &QPushButton::clicked, this, [this] { run(&BatteryStore::startHealthCheck); });
    connect(m_start, &QPushButton::clicked, this, [this] { run(&BatteryStore::beginHealthCheck); });
    connect(m_resume, &QPushButton::clicked, this, [this] { run(&BatteryStore::resumeHealthCheck); });
    connect(m_stop, &QPushButton::clicked, this, [this] { run(&BatteryStore::stopHealthCheck); });
    stack->addLayout(header);

    stack->addWidget(wrapped(secondaryLabel(QStringLiteral("Compares maximum capacity before and after a guided charge "
                                                           "cycle. It does not diagnose faults or change the "
                                                           "battery health the kernel reports."),
        TextStyle::callout, content)));

    auto *steps = new QHBoxLayout;
    steps->setSpacing(8);
    const QFont stepFont = Typography::font(TextStyle::title3);
    for (int index = 0; index < int(healthCheckSteps.size()); ++index) {
        auto *step = new QVBoxLayout;
        step->setSpacing(6);
        m_stepSymbols[index] = new QLabel(content);
        m_stepSymbols[index]->setObjectName(QStringLiteral("BatteryCheckStep%1").arg(index));
        m_stepSymbols[index]->setAlignment(Qt::AlignCenter);
        step->addWidget(m_stepSymbols[index]);
        QLabel *title
            = wrapped(ViewStyle::label(QString::fromUtf16(healthCheckSteps[index].title), TextStyle::caption, content));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        step->addWidget(title);
        steps->addLayout(step, 1);
        if (index + 1 < int(healthCheckSteps.size())) {
            auto *arrow = new QLabel(content);
            SymbolCatalog::apply(arrow, QStringLiteral("arrow.right"), symbolSize(Typography::font(TextStyle::body)),
                secondaryColour(palette()));
            steps->addWidget(arrow, 0, Qt::AlignVCenter);
        }
    }
    stack->addLayout(steps);

    m_phaseBlock = new QWidget(content);
    m_phaseBlock->setObjectName(QStringLiteral("BatteryCheckPhase"));
    QVBoxLayout *phase = column(m_phaseBlock, 6);
    const SymbolTitle title = symbolTitle(QStringLiteral("clock.arrow.circlepath"), QString(),
        Typography::font(TextStyle::callout, QFont::DemiBold), m_phaseBlock);
    m_phaseTitle = title.title;
    m_phaseTitle->setObjectName(QStringLiteral("BatteryCheckPhaseTitle"));
    phase->addWidget(title.widget);
    m_phaseInstruction = wrapped(secondaryLabel(QString(), TextStyle::callout, m_phaseBlock));
    m_phaseInstruction->setObjectName(QStringLiteral("BatteryCheckPhaseInstruction"));
    phase->addWidget(m_phaseInstruction);
    m_checkSettings = linkButton(QStringLiteral("Open Battery Settings"), identifier, m_phaseBlock);
    connect(
        m_checkSettings, &QPushButton::clicked, this, [this] { openBatterySettings(*m_store->services().launcher); });
    phase->addWidget(m_checkSettings);
    stack->addWidget(m_phaseBlock);

    m_comparison = wrapped(ViewStyle::label(QString(), TextStyle::callout, QFont::Medium, content));
    m_comparison->setObjectName(QStringLiteral("BatteryCheckComparison"));
    stack->addWidget(m_comparison);

    auto *warning = new QHBoxLayout;
    warning->setSpacing(12);
    auto *warningSymbol = new QLabel(content);
    SymbolCatalog::apply(warningSymbol, QStringLiteral("exclamationmark.triangle.fill"),
        symbolSize(Typography::font(TextStyle::callout)), orange);
    warning->addWidget(warningSymbol, 0, Qt::AlignTop);
    warning->addWidget(wrapped(secondaryLabel(QStringLiteral("This check uses most of a full battery cycle. Run it "
                                                             "only if the health reading seems wrong or battery life "
                                                             "has changed unexpectedly\u2014not as routine "
                                                             "maintenance."),
                           TextStyle::callout, content)),
        1);
    stack->addLayout(warning);
    return card(identifier, content, nullptr);
}

QWidget *BatteryView::buildMonitorCard()
{
    const QString identifier = QStringLiteral("BatteryMonitorCard");
    auto *content = new QWidget;
    QVBoxLayout *stack = column(content, 16);

    QHBoxLayout *header = cardHeader(QStringLiteral("chart.xyaxis.line"), QStringLiteral("Battery Monitor"), content);
    header->addStretch(1);
    m_startMonitor = named(
        prominentButton(QStringLiteral("Start Monitoring"), QStringLiteral("waveform.path.ecg"), content), identifier);
    m_stopMonitor = named(destructiveButton(QStringLiteral("Stop Monitoring"), QString(), content), identifier);
    header->addWidget(m_startMonitor);
    header->addWidget(m_stopMonitor);
    connect(m_startMonitor, &QPushButton::clicked, this, [this] { run(&BatteryStore::startBatteryMonitor); });
    connect(m_stopMonitor, &QPushButton::clicked, this, [this] { run(&BatteryStore::stopBatteryMonitor); });
    stack->addLayout(header);

    auto *body = new QHBoxLayout;
    body->setSpacing(24);
    auto *status = new QWidget(content);
    // 330 wide, wider only when the report buttons need it in the desktop's font.
    status->setMinimumWidth(330);
    status->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    QVBoxLayout *statusColumn = column(status, 10);
    m_monitorTitle = ViewStyle::label(QString(), TextStyle::title2, QFont::Bold, status);
    m_monitorTitle->setObjectName(QStringLiteral("BatteryMonitorStatusTitle"));
    m_monitorMessage = wrapped(secondaryLabel(QString(), TextStyle::callout, status));
    m_monitorMessage->setObjectName(QStringLiteral("BatteryMonitorStatusMessage"));
    statusColumn->addWidget(m_monitorTitle);
    statusColumn->addWidget(m_monitorMessage);
    m_monitorSettings = linkButton(QStringLiteral("Open Battery Settings"), identifier, status);
    connect(
        m_monitorSettings, &QPushButton::clicked, this, [this] { openBatterySettings(*m_store->services().launcher); });
    statusColumn->addWidget(m_monitorSettings);
    m_lastCompleted = secondaryLabel(QString(), TextStyle::caption, status);
    m_lastCompleted->setObjectName(QStringLiteral("BatteryMonitorLastCompleted"));
    statusColumn->addWidget(m_lastCompleted);

    m_reportRow = new QWidget(status);
    m_reportRow->setObjectName(QStringLiteral("BatteryMonitorReportRow"));
    auto *reports = new QHBoxLayout(m_reportRow);
    reports->setContentsMargins(0, 0, 0, 0);
    QPushButton *openLatest = button(QStringLiteral("Open Latest Report"), identifier, m_reportRow);
    QPushButton *reveal = button(QStringLiteral("Show in Folder"), identifier, m_reportRow);
    QPushButton *save = button(QStringLiteral("Save a Copy\u2026"), identifier, m_reportRow);
    for (QPushButton *action : { openLatest, reveal, save })
        reports->addWidget(action);
    reports->addStretch(1);
    // Each reads the location at the press.
    connect(openLatest, &QPushButton::clicked, this,
        [this] { openReportFile(*m_store->services().opener, m_store->lastMonitorReportURL()); });
    connect(reveal, &QPushButton::clicked, this,
        [this] { revealReportInFinder(*m_store->services().opener, m_store->lastMonitorReportURL()); });
    connect(save, &QPushButton::clicked, this, [this] { run(&BatteryStore::exportReport); });
    statusColumn->addWidget(m_reportRow);
    m_incompleteReport = button(QStringLiteral("Open Incomplete Report"), identifier, status);
    connect(m_incompleteReport, &QPushButton::clicked, this,
        [this] { openReportFile(*m_store->services().opener, m_store->lastIncompleteMonitorReportURL()); });
    statusColumn->addWidget(m_incompleteReport, 0, Qt::AlignLeft);
    statusColumn->addStretch(1);
    body->addWidget(status);

    m_chart = new BatteryChartView(content);
    body->addWidget(m_chart, 1);
    stack->addLayout(body);

    const SymbolTitle privacy = symbolTitle(QStringLiteral("lock"),
        QStringLiteral("Your report stays on this Mac. App activity shows which app was in front; it does not measure "
                       "each app\u2019s battery use."),
        Typography::font(TextStyle::caption), content, secondaryColour(palette()));
    wrapped(privacy.title);
    stack->addWidget(privacy.widget);
    return card(identifier, content, nullptr);
}

void BatteryView::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshScheduled = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void BatteryView::refresh()
{
    refreshSummary();
    refreshCards();
    refreshCheck();
    refreshMonitor();
    refreshAlert();
}

void BatteryView::refreshSummary()
{
    const BatterySummaryPresentation summary = presentBatterySummary(m_store->snapshot(), m_store->nativeHealth());
    const QColor tint = tintColour(summary.tint, palette());
    m_summary->setTint(tint);
    m_summary->setAccessibleName(summary.accessibilityLabel);
    SymbolCatalog::apply(m_chargeSymbol, summary.chargeSymbol, symbolSize(scaledFont(54)), tint);
    m_chargeText->setText(summary.chargeText);
    m_powerSource->setText(summary.powerSourceText);
    m_capacity->setText(summary.maximumCapacityText);
    m_cycles->setText(summary.cyclesText.value_or(QString()));
    m_cycles->setVisible(summary.cyclesText.has_value());
    static_cast<Badge *>(m_badge)->setTint(tint);
    const QFont badgeFont = Typography::font(TextStyle::callout, QFont::DemiBold);
    SymbolCatalog::apply(m_badgeSymbol, summary.conditionSymbol, symbolSize(badgeFont), tint);
    m_badgeText->setText(summary.conditionText);
    ViewStyle::applyColour(m_badgeText, tint);

    const bool covered
        = m_actions.isCoveredForBatteryService && m_actions.isCoveredForBatteryService(summary.coverageCondition);
    m_banner->setVisible(covered);
    SymbolCatalog::apply(m_bannerSymbol, summary.bannerSymbol, symbolSize(Typography::font(TextStyle::title2)), tint);
}

void BatteryView::refreshCards()
{
    const ChargeLimitPresentation limit = presentChargeLimit(m_hasReadSnapshot, m_store->snapshot());
    m_limitBody->setVisible(limit.body != ChargeLimitPresentation::Body::noLimit);
    m_noLimitBody->setVisible(limit.body == ChargeLimitPresentation::Body::noLimit);
    m_limitSetting->setText(
        limit.body == ChargeLimitPresentation::Body::limit ? limit.currentSetting : QStringLiteral("Checking\u2026"));

    const BatteryPreferences &preferences = m_store->preferences();
    {
        const QSignalBlocker blockSwitch(m_alertsSwitch);
        const QSignalBlocker blockPicker(m_threshold);
        m_alertsSwitch->setChecked(preferences.temperatureAlertsEnabled);
        m_threshold->setCurrentIndex(m_threshold->findData(preferences.temperatureAlertThresholdCelsius));
    }
    m_temperature->setText(QStringLiteral("Current temperature: ") + currentTemperatureText(m_store->snapshot()));
    m_alertLineText->setText(temperatureAlertLine(preferences.temperatureAlertThresholdCelsius));
    m_alertLine->setVisible(m_store->temperatureAlertIsActive());
    m_notice->setVisible(showsNotificationsOffNotice(m_store->notificationState()));
}

void BatteryView::refreshCheck()
{
    const HealthCheckPresentation check
        = presentHealthCheck(HealthCheckInputs { m_store->activeCheck(), m_store->canStartBatteryActivity(),
                                 m_store->isHealthCheckReadyToBegin(), m_store->latestCompletedCheck() },
            m_zone);
    m_setUp->setVisible(check.showsSetUp);
    m_setUp->setEnabled(check.setUpEnabled);
    m_start->setVisible(check.showsStart);
    m_start->setEnabled(check.startEnabled);
    m_resume->setVisible(check.showsResume);
    m_stop->setVisible(check.showsStop);
    const int stepSymbolSize = symbolSize(Typography::font(TextStyle::title3));
    for (int index = 0; index < int(m_stepSymbols.size()); ++index) {
        SymbolCatalog::apply(m_stepSymbols[index], QString::fromLatin1(healthCheckSteps[index].symbol), stepSymbolSize,
            tintColour(check.stepColours[index], palette()));
        m_stepSymbols[index]->setProperty("stepColour", int(check.stepColours[index]));
    }
    m_phaseBlock->setVisible(check.phaseTitle.has_value());
    m_phaseTitle->setText(check.phaseTitle.value_or(QString()));
    m_phaseInstruction->setText(check.phaseInstruction.value_or(QString()));
    m_checkSettings->setVisible(check.showsSettingsLink);
    m_comparison->setVisible(check.comparisonText.has_value());
    m_comparison->setText(check.comparisonText.value_or(QString()));
}

void BatteryView::refreshMonitor()
{
    const MonitorPresentation monitor = presentMonitor(
        MonitorInputs { m_store->activeMonitor(), m_store->isMonitorReadyToBegin(), m_store->lastMonitorCompletedAt(),
            m_store->lastMonitorReportURL().has_value(), m_store->lastIncompleteMonitorReportURL().has_value() },
        m_zone);
    m_startMonitor->setVisible(monitor.showsStart);
    m_startMonitor->setEnabled(monitor.startEnabled);
    m_stopMonitor->setVisible(!monitor.showsStart);
    m_monitorTitle->setText(monitor.statusTitle);
    m_monitorMessage->setText(monitor.statusMessage);
    m_monitorSettings->setVisible(monitor.showsSettingsLink);
    m_lastCompleted->setVisible(monitor.lastCompletedText.has_value());
    m_lastCompleted->setText(monitor.lastCompletedText.value_or(QString()));
    m_reportRow->setVisible(monitor.showsReportRow);
    m_incompleteReport->setVisible(monitor.showsIncompleteReport);

    std::vector<BatteryMonitorSample> samples
        = BatteryChartGeometry::plottedSamples(m_store->activeMonitor(), m_store->snapshot());
    const BatteryChartGeometry::Domain domain = BatteryChartGeometry::domain(samples, m_store->services().clock->now());
    m_chart->setSamples(std::move(samples), domain, m_zone);
    m_chart->setEmptyTextVisible(monitor.showsEmptyChartText);
}

void BatteryView::refreshAlert()
{
    const std::optional<QString> &message = m_store->alertMessage();
    if (!message || !isVisible()) {
        closeAlert();
        return;
    }
    if (m_alert) {
        m_alert->setText(*message);
        return;
    }
    auto *alert
        = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Battery"), *message, QMessageBox::NoButton, window());
    alert->setObjectName(QStringLiteral("BatteryAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *gotIt = alert->addButton(QStringLiteral("Got It"), QMessageBox::RejectRole);
    alert->setDefaultButton(gotIt);
    alert->setEscapeButton(gotIt);
    connect(alert, &QMessageBox::finished, this, &BatteryView::alertFinished);
    m_alert = alert;
    alert->open();
}

void BatteryView::closeAlert()
{
    if (!m_alert)
        return;
    QMessageBox *alert = m_alert;
    m_alert = nullptr;
    disconnect(alert, nullptr, this, nullptr);
    alert->close();
    alert->deleteLater();
}

void BatteryView::alertFinished()
{
    m_alert = nullptr;
    // Every way of closing it dismisses the message.
    if (m_store->alertMessage())
        m_store->setAlertMessage(std::nullopt);
}

void BatteryView::run(QCoro::Task<void> (BatteryStore::*operation)())
{
    runHolding(m_store, operation);
}

void BatteryView::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    refresh();
    run(&BatteryStore::refreshNow);
}

void BatteryView::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    // Shown again with the screen; the message stays until it is dismissed. A minimised window
    // keeps it.
    if (!event->spontaneous())
        closeAlert();
}

} // namespace velmorant::ui
