/*
 * Builds the battery view's health check card and keeps it in step with the store. buildCheckCard
 * creates the widgets once and stores every part that later changes in BatteryView members.
 * refreshCheck reads the store's check state, lets presentHealthCheck turn it into a
 * HealthCheckPresentation, and then only changes visibility, enablement, text and step colours on
 * those members. buildCheckCard must therefore run before refreshCheck, which dereferences every
 * member the build assigns. Each of the four header buttons forwards its press to run with its own
 * BatteryStore action.
 */
#include "ui/screens/BatteryView.h"

#include "battery/BatteryStore.h"
#include "ui/screens/BatteryParts.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/HeaderRowLayout.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace velmorant::ui {

QWidget *BatteryView::buildCheckCard()
{
    // One identifier names the card panel and prefixes each button's object name, so "Start Health
    // Check" becomes "BatteryCheckCard.StartHealthCheck".
    const QString identifier = QStringLiteral("BatteryCheckCard");
    auto *content = new QWidget;
    QVBoxLayout *stack = ScreenWidgets::column(content, 16);

    HeaderRowLayout *header = BatteryParts::cardHeaderWithButtons(
        QStringLiteral("heart.text.clipboard"), QStringLiteral("Battery Health Check"), content);
    m_setUp = BatteryParts::named(
        prominentButton(QStringLiteral("Set Up Health Check"), QStringLiteral("list.bullet.clipboard"), content),
        identifier);
    m_start = BatteryParts::named(
        prominentButton(QStringLiteral("Start Health Check"), QStringLiteral("play.fill"), content), identifier);
    m_resume = BatteryParts::named(
        prominentButton(QStringLiteral("Resume Health Check"), QStringLiteral("arrow.clockwise"), content), identifier);
    // Unlike the other three buttons, Stop is given no symbol.
    m_stop
        = BatteryParts::named(destructiveButton(QStringLiteral("Stop Health Check"), QString(), content), identifier);
    // All four buttons are always in the header; refreshCheck decides which of them show.
    for (QPushButton *control : { m_setUp, m_start, m_resume, m_stop })
        header->addWidget(control);
    // Set Up calls startHealthCheck and Start calls beginHealthCheck, so the button titles and the
    // store method names do not match one for one.
    connect(m_setUp, &QPushButton::clicked, this, [this] { run(&BatteryStore::startHealthCheck); });
    connect(m_start, &QPushButton::clicked, this, [this] { run(&BatteryStore::beginHealthCheck); });
    connect(m_resume, &QPushButton::clicked, this, [this] { run(&BatteryStore::resumeHealthCheck); });
    connect(m_stop, &QPushButton::clicked, this, [this] { run(&BatteryStore::stopHealthCheck); });
    stack->addLayout(header);

    stack->addWidget(BatteryParts::wrapped(
        BatteryParts::secondaryLabel(QStringLiteral("Compares maximum capacity before and after a guided charge "
                                                    "cycle. It does not diagnose faults or change the "
                                                    "battery health the kernel reports."),
            TextStyle::callout, content)));

    auto *steps = new QHBoxLayout;
    steps->setSpacing(8);
    // The step labels are created here without a symbol. refreshCheck draws each symbol and its
    // colour by indexing healthCheckSteps with m_stepSymbols' indices, so the two must have the
    // same length.
    for (int index = 0; index < int(healthCheckSteps.size()); ++index) {
        auto *step = new QVBoxLayout;
        step->setSpacing(6);
        m_stepSymbols[index] = new QLabel(content);
        // Object names follow the index: BatteryCheckStep0, BatteryCheckStep1, and so on.
        m_stepSymbols[index]->setObjectName(QStringLiteral("BatteryCheckStep%1").arg(index));
        m_stepSymbols[index]->setAlignment(Qt::AlignCenter);
        step->addWidget(m_stepSymbols[index]);
        QLabel *title = BatteryParts::wrapped(
            ViewStyle::label(QString::fromUtf16(healthCheckSteps[index].title), TextStyle::caption, content));
        title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        step->addWidget(title);
        steps->addLayout(step, 1);
        // Arrows go only between steps, so three steps get two arrows and nothing trails the last
        // one.
        if (index + 1 < int(healthCheckSteps.size())) {
            auto *arrow = new QLabel(content);
            SymbolCatalog::apply(arrow, QStringLiteral("arrow.right"),
                BatteryParts::symbolSize(Typography::font(TextStyle::body)), secondaryColour(palette()));
            steps->addWidget(arrow, 0, Qt::AlignVCenter);
        }
    }
    stack->addLayout(steps);

    m_phaseBlock = new QWidget(content);
    m_phaseBlock->setObjectName(QStringLiteral("BatteryCheckPhase"));
    QVBoxLayout *phase = ScreenWidgets::column(m_phaseBlock, 6);
    // The title starts empty; refreshCheck sets its text from the presentation's phase title.
    const BatteryParts::SymbolTitle title = BatteryParts::symbolTitle(QStringLiteral("clock.arrow.circlepath"),
        QString(), TextFace(TextStyle::callout, QFont::DemiBold), m_phaseBlock);
    m_phaseTitle = title.title;
    m_phaseTitle->setObjectName(QStringLiteral("BatteryCheckPhaseTitle"));
    phase->addWidget(title.widget);
    m_phaseInstruction
        = BatteryParts::wrapped(BatteryParts::secondaryLabel(QString(), TextStyle::callout, m_phaseBlock));
    m_phaseInstruction->setObjectName(QStringLiteral("BatteryCheckPhaseInstruction"));
    phase->addWidget(m_phaseInstruction);
    m_checkSettings = BatteryParts::linkButton(QStringLiteral("Open Battery Settings"), identifier, m_phaseBlock);
    // The launcher is looked up through the store's services at the press, not when the card is
    // built.
    connect(
        m_checkSettings, &QPushButton::clicked, this, [this] { openBatterySettings(*m_store->services().launcher); });
    phase->addWidget(m_checkSettings);
    stack->addWidget(m_phaseBlock);

    m_comparison = BatteryParts::wrapped(ViewStyle::label(QString(), TextStyle::callout, QFont::Medium, content));
    m_comparison->setObjectName(QStringLiteral("BatteryCheckComparison"));
    stack->addWidget(m_comparison);

    auto *warning = new QHBoxLayout;
    warning->setSpacing(12);
    auto *warningSymbol = new QLabel(content);
    SymbolCatalog::apply(warningSymbol, QStringLiteral("exclamationmark.triangle.fill"),
        BatteryParts::symbolSize(Typography::font(TextStyle::callout)), Colours::orange);
    warning->addWidget(warningSymbol, 0, Qt::AlignTop);
    warning->addWidget(BatteryParts::wrapped(BatteryParts::secondaryLabel(
                           QStringLiteral("This check uses most of a full battery cycle. Run it "
                                          "only if the health reading seems wrong or battery life "
                                          "has changed unexpectedly\u2014not as routine "
                                          "maintenance."),
                           TextStyle::callout, content)),
        1);
    stack->addLayout(warning);
    // The panel is created without a parent and returned to the caller.
    return BatteryParts::card(identifier, content, nullptr);
}

void BatteryView::refreshCheck()
{
    // Gathers the four store readings that decide the check's state and passes them, with m_zone,
    // to presentHealthCheck, which decides every shown state below.
    const HealthCheckPresentation check
        = presentHealthCheck(HealthCheckInputs { m_store->activeCheck(), m_store->canStartBatteryActivity(),
                                 m_store->isHealthCheckReadyToBegin(), m_store->latestCompletedCheck() },
            m_zone);
    m_setUp->setVisible(check.showsSetUp);
    m_setUp->setEnabled(check.setUpEnabled);
    m_start->setVisible(check.showsStart);
    m_start->setEnabled(check.startEnabled);
    m_resume->setVisible(check.showsResume);
    // Resume and Stop only change visibility; their enabled state is never changed here.
    m_stop->setVisible(check.showsStop);
    const int stepSymbolSize = BatteryParts::symbolSize(Typography::font(TextStyle::title3));
    for (int index = 0; index < int(m_stepSymbols.size()); ++index) {
        SymbolCatalog::apply(m_stepSymbols[index], QString::fromLatin1(healthCheckSteps[index].symbol), stepSymbolSize,
            tintColour(check.stepColours[index], palette()));
        // Besides drawing the symbol, the step's colour value is kept on the label as an integer
        // property named "stepColour".
        m_stepSymbols[index]->setProperty("stepColour", int(check.stepColours[index]));
    }
    // The phase block shows only when there is a phase title. Because value_or clears the text
    // while the block is hidden, an older phase's text never comes back into view.
    m_phaseBlock->setVisible(check.phaseTitle.has_value());
    m_phaseTitle->setText(check.phaseTitle.value_or(QString()));
    m_phaseInstruction->setText(check.phaseInstruction.value_or(QString()));
    m_checkSettings->setVisible(check.showsSettingsLink);
    // The comparison line follows the same rule: it is hidden and cleared when there is no
    // comparison text.
    m_comparison->setVisible(check.comparisonText.has_value());
    m_comparison->setText(check.comparisonText.value_or(QString()));
}

} // namespace velmorant::ui
