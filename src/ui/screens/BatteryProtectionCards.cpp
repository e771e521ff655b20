/*
 * Builds the Charge Limit and Temperature Alerts cards and the notifications-off notice for
 * BatteryView, and refreshCards keeps them in step with the store. The build functions must run
 * before refreshCards, which dereferences the member widgets they create. The Charge Limit card
 * carries two alternative bodies, and refreshCards shows exactly one of them according to
 * presentChargeLimit. User input reaches the store through clicked and activated handlers. Store
 * state is written back under signal blockers so those handlers do not fire again.
 */
#include "ui/screens/BatteryView.h"

#include "battery/BatteryStore.h"
#include "ui/screens/BatteryHelpButton.h"
#include "ui/screens/BatteryParts.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/Colours.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ToggleSwitch.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>

namespace velmorant::ui {

namespace {

// The Charge Limit and Temperature Alerts cards: exactly 270 high, a help button beside the title.
struct ProtectionCard
{
    // content owns the card's widgets. header is returned so a caller can append controls after
    // the help button, as the temperature card does with its switch.
    QWidget *content;
    QVBoxLayout *stack;
    QHBoxLayout *header;
};

ProtectionCard protectionCard(
    const QString &symbol, const QString &title, const QString &help, const QString &helpLabel)
{
    auto *content = new QWidget;
    Typography::setFixedHeight(content, 270);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    // The help button is followed by a stretch, so anything added to the header later lands at its
    // right edge.
    QHBoxLayout *header = BatteryParts::cardHeader(symbol, title, content);
    header->addWidget(new BatteryHelpButton(help, helpLabel, content));
    header->addStretch(1);
    stack->addLayout(header);
    return { content, stack, header };
}

// Green to orange to red in a thin capsule.
class ChargeScaleBar : public QWidget
{
public:
    explicit ChargeScaleBar(QWidget *parent)
        : QWidget(parent)
    {
        // A 7-pixel strip that takes the full width it is given.
        setFixedHeight(7);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The gradient runs across the widget's width, with orange exactly at the middle.
        QLinearGradient gradient(rect().topLeft(), rect().topRight());
        gradient.setColorAt(0, Colours::green);
        gradient.setColorAt(0.5, Colours::orange);
        gradient.setColorAt(1, Colours::red);
        QPainterPath shape;
        // A radius of half the height rounds the ends into a full capsule.
        shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        painter.fillPath(shape, gradient);
    }
};

const QString limitHelp = QStringLiteral(
    "A lower Charge Limit can reduce battery ageing. The system manages charging; Velmorant only opens the setting.");
const QString temperatureHelp = QStringLiteral(
    "Velmorant warns you when the reported battery temperature reaches this level. It does not control charging.");

} // namespace

QWidget *BatteryView::buildChargeLimitCard()
{
    const QString identifier = QStringLiteral("BatteryChargeLimitCard");
    const auto [content, stack, header] = protectionCard(QStringLiteral("battery.75percent"),
        QStringLiteral("Charge Limit"), limitHelp, QStringLiteral("About Charge Limit"));

    // The body shown both while checking and when a limit exists. It holds the setting line, the
    // scale and the explanation.
    m_limitBody = new QWidget(content);
    m_limitBody->setObjectName(QStringLiteral("BatteryChargeLimitBody"));
    QVBoxLayout *limit = ScreenWidgets::column(m_limitBody, 14);
    auto *setting = new QHBoxLayout;
    setting->setSpacing(6);
    setting->addWidget(
        ViewStyle::label(QStringLiteral("Current setting:"), TextStyle::callout, QFont::DemiBold, m_limitBody), 0,
        Qt::AlignBaseline);
    m_limitSetting = BatteryParts::secondaryLabel(QString(), TextStyle::callout, m_limitBody);
    m_limitSetting->setObjectName(QStringLiteral("BatteryChargeLimitSetting"));
    setting->addWidget(m_limitSetting, 0, Qt::AlignBaseline);
    setting->addStretch(1);
    limit->addLayout(setting);

    auto *scale = new QVBoxLayout;
    scale->setSpacing(7);
    scale->addWidget(new ChargeScaleBar(m_limitBody));
    auto *levels = new QHBoxLayout;
    levels->setSpacing(10);
    // The three legend entries each get stretch 1 below, so they take equal thirds of the bar's
    // width.
    const struct
    {
        const char16_t *level;
        QColor colour;
        const char16_t *description;
    } columns[] = {
        { u"80%", Colours::green, u"More protection from ageing" },
        { u"90%", Colours::orange, u"Balanced for everyday use" },
        { u"100%", Colours::red, u"Most time between charges" },
    };
    for (const auto &entry : columns) {
        auto *level = new QVBoxLayout;
        level->setSpacing(2);
        QLabel *figure
            = ViewStyle::label(QString::fromUtf16(entry.level), TextStyle::callout, QFont::Bold, m_limitBody);
        // Each legend colour goes through readableColour with the body's palette, rather than
        // being used as it stands.
        ViewStyle::applyColour(figure, readableColour(entry.colour, m_limitBody->palette()));
        level->addWidget(figure);
        level->addWidget(BatteryParts::wrapped(
            BatteryParts::secondaryLabel(QString::fromUtf16(entry.description), TextStyle::caption, m_limitBody)));
        level->addStretch(1);
        levels->addLayout(level, 1);
    }
    scale->addLayout(levels);
    limit->addLayout(scale);
    limit->addWidget(BatteryParts::wrapped(
        BatteryParts::secondaryLabel(QStringLiteral("Charging stops at this level. Changing it needs "
                                                    "administrator rights, so Velmorant only reads it. Some "
                                                    "desktops let you change it in their power settings."),
            TextStyle::callout, m_limitBody)));
    stack->addWidget(m_limitBody);

    // The alternative body, shown only for Body::noLimit; refreshCards toggles the two bodies as a
    // pair.
    m_noLimitBody = new QWidget(content);
    m_noLimitBody->setObjectName(QStringLiteral("BatteryNoChargeLimitBody"));
    QVBoxLayout *noLimit = ScreenWidgets::column(m_noLimitBody, 14);
    noLimit->addWidget(
        BatteryParts::wrapped(ViewStyle::label(QStringLiteral("Charge Limit isn\u2019t available on this Mac"),
            TextStyle::title3, QFont::DemiBold, m_noLimitBody)));
    noLimit->addWidget(BatteryParts::wrapped(
        BatteryParts::secondaryLabel(QStringLiteral("The system doesn\u2019t report a charge limit for this battery."),
            TextStyle::callout, m_noLimitBody)));
    stack->addWidget(m_noLimitBody);

    QPushButton *settings = BatteryParts::button(QStringLiteral("Open Battery Settings"), identifier, content);
    // The button sits outside both bodies, so it shows whichever body is visible.
    connect(settings, &QPushButton::clicked, this, [this] { openBatterySettings(*m_store->services().launcher); });
    stack->addWidget(settings, 0, Qt::AlignLeft);
    stack->addStretch(1);
    return BatteryParts::card(identifier, content, nullptr);
}

QWidget *BatteryView::buildTemperatureCard()
{
    const QString identifier = QStringLiteral("BatteryTemperatureAlertCard");
    const auto [content, stack, header] = protectionCard(QStringLiteral("thermometer.medium"),
        QStringLiteral("Temperature Alerts"), temperatureHelp, QStringLiteral("About temperature alerts"));
    m_alertsSwitch = new ToggleSwitch(content);
    m_alertsSwitch->setObjectName(identifier + QStringLiteral(".TemperatureAlerts"));
    m_alertsSwitch->setAccessibleName(QStringLiteral("Temperature Alerts"));
    // Added after the header's stretch, so the switch sits at the card's right edge.
    header->addWidget(m_alertsSwitch);
    // Only the owner's press reaches the store; refresh() sets the state under a signal blocker.
    connect(m_alertsSwitch, &QAbstractButton::clicked, this,
        [this](bool checked) { m_store->setTemperatureAlertsEnabled(checked); });

    auto *levelRow = new QHBoxLayout;
    levelRow->setSpacing(14);
    auto *picker = new QWidget(content);
    // As wide as the label and the picker's longest level need in the style's font ("35°C").
    picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *pickerRow = new QHBoxLayout(picker);
    pickerRow->setContentsMargins(0, 0, 0, 0);
    pickerRow->setSpacing(6);
    pickerRow->addWidget(ViewStyle::label(QStringLiteral("Alert me at"), TextStyle::body, picker));
    m_threshold = new QComboBox(picker);
    m_threshold->setObjectName(identifier + QStringLiteral(".Alertmeat"));
    m_threshold->setAccessibleName(QStringLiteral("Alert me at"));
    // One item per whole degree from the minimum to the maximum threshold, inclusive. Each item's
    // data holds the integer, so refreshCards can find the stored threshold with findData.
    for (int celsius = BatteryPreferences::minimumThresholdCelsius;
         celsius <= BatteryPreferences::maximumThresholdCelsius; ++celsius)
        m_threshold->addItem(temperatureLevelText(celsius), celsius);
    pickerRow->addWidget(m_threshold, 1);
    levelRow->addWidget(picker);
    // QComboBox::activated fires only on user choice, not on setCurrentIndex, so it does not react
    // to refreshCards writing the stored value.
    connect(m_threshold, &QComboBox::activated, this,
        [this](int index) { m_store->setTemperatureAlertThreshold(m_threshold->itemData(index).toInt()); });
    m_temperature = ViewStyle::label(QString(), TextStyle::callout, QFont::Medium, content);
    m_temperature->setObjectName(QStringLiteral("BatteryCurrentTemperature"));
    levelRow->addWidget(m_temperature, 1);
    stack->addLayout(levelRow);

    stack->addWidget(BatteryParts::wrapped(
        BatteryParts::secondaryLabel(QStringLiteral("Alerts work while Velmorant is running. The system continues "
                                                    "to manage charging and thermal protection."),
            TextStyle::callout, content)));

    // The alert line stays hidden until refreshCards sees an active alert. m_alertLineText keeps
    // the wrapped title so the threshold wording can be updated.
    const BatteryParts::SymbolTitle line = BatteryParts::symbolTitle(QStringLiteral("exclamationmark.triangle.fill"),
        QString(), TextFace(TextStyle::caption, QFont::DemiBold), content, Colours::orange);
    m_alertLine = line.widget;
    m_alertLine->setObjectName(QStringLiteral("BatteryTemperatureAlertLine"));
    m_alertLineText = BatteryParts::wrapped(line.title);
    stack->addWidget(m_alertLine);
    stack->addStretch(1);
    return BatteryParts::card(identifier, content, nullptr);
}

QWidget *BatteryView::buildNotice()
{
    m_notice = new StateMessage(
        BannerContent { QStringLiteral("bell.slash"), QStringLiteral("Battery notifications are turned off"),
            QStringLiteral("Turn them on to receive temperature and test-progress alerts when Velmorant isn\u2019t in "
                           "front.") });
    const QString identifier = QStringLiteral("BatteryNotificationsOffNotice");
    m_notice->setObjectName(identifier);
    QPushButton *open = BatteryParts::button(QStringLiteral("Open Notification Settings"), identifier, m_notice);
    // The button is added to the message's row only when that layout is a horizontal box.
    if (auto *row = qobject_cast<QHBoxLayout *>(m_notice->layout())) {
        row->setSpacing(12);
        row->addWidget(open, 0, Qt::AlignVCenter);
    }
    connect(open, &QPushButton::clicked, this,
        [this] { m_store->services().notificationService->openNotificationSettings(); });
    return m_notice;
}

void BatteryView::refreshCards()
{
    const ChargeLimitPresentation limit = presentChargeLimit(m_hasReadSnapshot, m_store->snapshot());
    // Body::checking shows the limit body with "Checking…" as the setting, and only Body::noLimit
    // swaps in the other body.
    m_limitBody->setVisible(limit.body != ChargeLimitPresentation::Body::noLimit);
    m_noLimitBody->setVisible(limit.body == ChargeLimitPresentation::Body::noLimit);
    m_limitSetting->setText(
        limit.body == ChargeLimitPresentation::Body::limit ? limit.currentSetting : QStringLiteral("Checking\u2026"));

    const BatteryPreferences &preferences = m_store->preferences();
    {
        // The blockers live only for this scope, so the switch and the picker emit signals
        // normally again afterwards.
        const QSignalBlocker blockSwitch(m_alertsSwitch);
        const QSignalBlocker blockPicker(m_threshold);
        m_alertsSwitch->setChecked(preferences.temperatureAlertsEnabled);
        // If the stored threshold is not among the items, findData returns -1 and the picker shows
        // no selection.
        m_threshold->setCurrentIndex(m_threshold->findData(preferences.temperatureAlertThresholdCelsius));
    }
    m_temperature->setText(QStringLiteral("Current temperature: ") + currentTemperatureText(m_store->snapshot()));
    m_alertLineText->setText(temperatureAlertLine(preferences.temperatureAlertThresholdCelsius));
    // The alert line shows only while the store reports the alert as active; its text is kept
    // current either way.
    m_alertLine->setVisible(m_store->temperatureAlertIsActive());
    m_notice->setVisible(showsNotificationsOffNotice(m_store->notificationState()));
}

} // namespace velmorant::ui
