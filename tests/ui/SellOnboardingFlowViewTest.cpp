// The questionnaire over the store: answers saved by a click and shown after, locked rows, the
// buttons by step, the quote in progress, both hosts' return actions, the summary toggle's flag,
// drafts removed while the store prepares one, and screenshots of every page.
#include "ui/screens/SellOnboardingFlowView.h"
#include "support/TradeInStoreFixture.h"
#include "support/ui/BodyFont.h"
#include "support/ui/MemorySceneStorage.h"
#include "support/ui/RecordingWindowFunctions.h"
#include "support/ui/ScreenQueries.h"
#include "support/ui/Screenshot.h"
#include "ui/dashboard/DashboardView.h"
#include "ui/screens/SellOnboardingPages.h"
#include "ui/shared/SellBinaryQuestionRow.h"
#include "ui/shared/SellOnboardingSummaryView.h"
#include "ui/shared/SellTiles.h"
#include "ui/shared/StateMessage.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace sell_onboarding_flow_view_test {
namespace {

using Step = SellOnboardingStep;

// Drives SellOnboardingFlowView, and in a few tests DashboardView, over the trade-in store
// fixture. Each test changes the store directly or clicks and presses the real widgets, then calls
// settle so the view's deferred refresh has run before labels, buttons, summary rows and focus are
// read. start sets a device profile, captures a draft and opens the view. The tradeIn gates hold
// the store's asynchronous steps so races between a click and unfinished work can be staged.
// returns counts the host's return action, and the views are destroyed in TearDown before the
// fixture's own teardown.
class SellOnboardingFlowViewTest : public test::TradeInStoreFixture
{
protected:
    void TearDown() override
    {
        // Views go before the store they were built on; flushing DeferredDelete then destroys what
        // was scheduled with deleteLater, so nothing outlives the fixture's teardown.
        flow.reset();
        dashboard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TradeInStoreFixture::TearDown();
    }

    // Selling mode on `profile`, a draft captured for it and the questionnaire over it.
    void start(const DeviceProfile &profile)
    {
        // Set before the capture, so the captured draft and summary reflect this profile.
        device->profile = profile;
        launchSelling(false);
        test::await(appStore->captureSellOnboardingDraft(SellOnboardingEntryPoint::onboarding));
        // Fails the test here when no draft was captured, since draft() dereferences it.
        ASSERT_TRUE(appStore->settings().sellOnboardingDraft);
        open();
    }
    void open()
    {
        // The third argument is the host's return action; each run bumps returns.
        flow = std::make_unique<SellOnboardingFlowView>(appStore, sceneStorage, [this] { ++returns; });
        flow->resize(940, 640);
    }
    // The deferred refresh has run.
    static void settle()
    {
        // Three passes let work posted during an earlier pass run too.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    }
    void moveTo(Step step)
    {
        // Through the store rather than the buttons, so any step can be reached whatever the
        // earlier ones hold.
        appStore->moveSellOnboardingStep(step);
        settle();
    }

    // Dereferences the optional draft; tests that expect it gone check the settings directly
    // instead.
    const SellOnboardingDraft &draft() const { return *appStore->settings().sellOnboardingDraft; }
    QString progress() const { return flow->findChild<QLabel *>(QStringLiteral("SellOnboardingProgress"))->text(); }
    QString pageTitle() const
    {
        return flow->page()->findChild<QLabel *>(QStringLiteral("SellOnboardingPageTitle"))->text();
    }
    QPushButton *forward() const
    {
        auto *next = flow->findChild<QPushButton *>(QStringLiteral("SellOnboardingNextButton"));
        // The last step swaps Next Step for Get My Quote under another object name; this returns
        // whichever the page has.
        return next ? next : flow->findChild<QPushButton *>(QStringLiteral("SellOnboardingGetQuoteButton"));
    }
    // Found by its label among the shown buttons.
    QPushButton *back() const { return test::shownButton(*flow, QStringLiteral("Previous Step")); }
    SellSelectionTile *tile(const QString &title) const
    {
        // Selection tiles carry the object name SellCondition- followed by their title.
        return test::namedChild<SellSelectionTile>(*flow->page(), QStringLiteral("SellCondition-") + title);
    }
    SellBinaryQuestionRow *question(const QString &title) const
    {
        for (SellBinaryQuestionRow *row : flow->page()->findChildren<SellBinaryQuestionRow *>()) {
            if (row->title() == title)
                return row;
        }
        // A missing title records a failure and yields null rather than ending the test.
        ADD_FAILURE() << "no question " << title.toStdString();
        return nullptr;
    }
    QStringList questionTitles() const
    {
        QStringList titles;
        for (SellBinaryQuestionRow *row : flow->page()->findChildren<SellBinaryQuestionRow *>())
            titles << row->title();
        return titles;
    }
    // The controls of the step shown that Tab stops on.
    QList<QWidget *> answers() const
    {
        // Widgets with Tab focus that are visible relative to the page, which holds even while the
        // window itself is not shown.
        QList<QWidget *> found;
        for (QWidget *widget : flow->page()->findChildren<QWidget *>()) {
            if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(flow->page()))
                found << widget;
        }
        return found;
    }
    QStringList summaryIdentifiers() const
    {
        QStringList shown;
        auto *summary = flow->findChild<SellOnboardingSummaryView *>();
        // One identifier=value string per row, such as SellSummary-PowerCableCharger=No, so checks
        // compare plain strings.
        for (const SellSummaryRow &row : summary->rows())
            shown << sellSummaryRowIdentifier(row.label) + QLatin1Char('=') + row.value;
        return shown;
    }

    // Keeps scene values per key; summaryPresentedKey holds the summary toggle's flag, which a
    // later view on the same storage reads back.
    test::MemorySceneStorage sceneStorage;
    // Only passed on to the dashboard in the tests that build one.
    test::RecordingWindowFunctions windows;
    std::unique_ptr<SellOnboardingFlowView> flow;
    std::unique_ptr<DashboardView> dashboard;
    // Runs of the host's return action.
    int returns = 0;
};

TEST_F(SellOnboardingFlowViewTest, AClickSavesAndTheTileSelectsAfter)
{
    start(macBookPro());
    // A fresh draft starts on the first of five counted steps with nothing chosen, so Next Step is
    // disabled.
    EXPECT_EQ(progress(), QStringLiteral("Step 1 of 5"));
    EXPECT_EQ(pageTitle(), QStringLiteral("Body Condition"));
    EXPECT_FALSE(forward()->isEnabled());
    EXPECT_EQ(forward()->text(), QStringLiteral("Next Step"));
    // Guarded pointer to tell later whether the page was replaced or deleted.
    QPointer<SellOnboardingPage> page = flow->page();

    SellSelectionTile *good = tile(QStringLiteral("Good condition"));
    // A real mouse click writes the answer to the store at once; the tile's own checked state
    // follows only after the refresh.
    QTest::mouseClick(good, Qt::LeftButton);
    EXPECT_EQ(draft().answers.bodyCondition, TradeInConditionGrade::good);
    EXPECT_FALSE(good->isChecked()); // shown once the store's change is presented
    settle();
    EXPECT_TRUE(good->isChecked());
    EXPECT_FALSE(tile(QStringLiteral("Poor condition"))->isChecked());
    EXPECT_TRUE(forward()->isEnabled());
    // The same page, so the tile keeps its focus.
    EXPECT_EQ(flow->page(), page.data());

    // The selected tile asks again: the draft is stamped anew.
    clock->advance(60);
    // The clock was moved ahead first, so equality with now() proves this second click restamped
    // the draft.
    good->click();
    EXPECT_EQ(draft().updatedAt, clock->now());

    forward()->click();
    // The step changes in the store as the click returns, before any refresh.
    EXPECT_EQ(draft().currentStep, Step::screen);
    settle();
    EXPECT_EQ(progress(), QStringLiteral("Step 2 of 5"));
    EXPECT_EQ(pageTitle(), QStringLiteral("Screen Condition"));
    // The first step's page is either gone or hidden once the second is shown.
    EXPECT_TRUE(page.isNull() || page->isHidden());
    back()->click();
    settle();
    EXPECT_EQ(progress(), QStringLiteral("Step 1 of 5"));
    EXPECT_EQ(returns, 0);

    // Back from the first step runs the host's action; the draft stays for the host to decide.
    back()->click();
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(appStore->settings().sellOnboardingDraft);
}

TEST_F(SellOnboardingFlowViewTest, MacBookBatteryAndInfoPages)
{
    DeviceProfile profile = macBookPro();
    // A detected non-British layout later locks the layout question on No.
    profile.keyboardLayoutDetection.verdict = KeyboardLayoutVerdict::nonBritish;
    start(profile);
    moveTo(Step::battery);
    EXPECT_EQ(progress(), QStringLiteral("Step 3 of 5"));
    // 91 % and 212 cycles: graded by the store, shown locked.
    const auto locked = flow->page()->findChildren<LockedBatteryTile *>();
    ASSERT_EQ(locked.size(), 2);
    EXPECT_EQ(locked[0]->title(), QStringLiteral("Bad"));
    EXPECT_FALSE(locked[0]->isSelected());
    EXPECT_TRUE(locked[1]->isSelected());
    // No free-choice tiles while the grade is locked.
    EXPECT_TRUE(flow->page()->findChildren<SellSelectionTile *>().isEmpty());
    QStringList readings;
    for (QLabel *value : flow->page()->findChildren<QLabel *>(QStringLiteral("SellBatteryReadingValue")))
        readings << value->text();
    EXPECT_EQ(readings, QStringList({ "91%", "212" }));
    // The reading's accessible name joins its label and its value.
    EXPECT_EQ(flow->page()->findChild<QWidget *>(QStringLiteral("SellBatteryReading"))->accessibleName(),
        QStringLiteral("Maximum Capacity, 91%"));
    // A locked grade already answers the step.
    EXPECT_TRUE(forward()->isEnabled());

    moveTo(Step::info);
    // Four questions on this profile's last step, the detected layout among them.
    EXPECT_EQ(questionTitles(),
        QStringList({ "Trackpad Is Working?", "Keyboard Is Working?", "British Keyboard Layout?",
            "Apple Original UK Charging Block & Cable" }));
    EXPECT_EQ(forward()->objectName(), QStringLiteral("SellOnboardingGetQuoteButton"));
    EXPECT_EQ(forward()->text(), QStringLiteral("Get My Quote"));
    // Only one forward button exists on the last step.
    EXPECT_FALSE(flow->findChild<QPushButton *>(QStringLiteral("SellOnboardingNextButton")));

    // The detected layout: locked on "No", inert to clicks.
    SellBinaryQuestionRow *british = question(QStringLiteral("British Keyboard Layout?"));
    EXPECT_EQ(british->badgeText(), QStringLiteral("Detected"));
    EXPECT_TRUE(british->noButton()->isChecked());
    // The whole draft is kept to prove both clicks change nothing, not even its timestamp.
    const SellOnboardingDraft before = draft();
    QTest::mouseClick(british->yesButton(), Qt::LeftButton);
    QTest::mouseClick(british->noButton(), Qt::LeftButton);
    EXPECT_EQ(draft(), before);

    // Real clicks on Yes for the two working questions.
    for (const char *title : { "Trackpad Is Working?", "Keyboard Is Working?" })
        QTest::mouseClick(question(QString::fromLatin1(title))->yesButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(forward()->isEnabled()); // the charger is still unanswered
    QTest::mouseClick(question(QStringLiteral("Apple Original UK Charging Block & Cable"))->noButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(forward()->isEnabled());
    // Yes and No answers are stored as true and false.
    EXPECT_EQ(draft().answers.trackpadWorks, true);
    EXPECT_EQ(draft().answers.chargerIncluded, false);
    // The summary beside the step reflects the answers and the battery grade.
    EXPECT_TRUE(summaryIdentifiers().contains(QStringLiteral("SellSummary-PowerCableCharger=No")));
    EXPECT_TRUE(summaryIdentifiers().contains(QStringLiteral("SellSummary-BatteryCondition=Good Condition")));
}

TEST_F(SellOnboardingFlowViewTest, ManualBatteryChoiceWithoutACycleCount)
{
    DeviceProfile profile = macBookPro();
    // Without a cycle count no grade is locked, so the step offers a manual choice.
    profile.batteryCycleCount.reset();
    start(profile);
    moveTo(Step::battery);
    // Unanswered until the owner picks a grade.
    EXPECT_FALSE(forward()->isEnabled());
    EXPECT_TRUE(flow->page()->findChildren<LockedBatteryTile *>().isEmpty());
    EXPECT_TRUE(test::shownIn(flow->page()->findChild<QWidget *>(QStringLiteral("SellBatteryManualChoice")), *flow));
    QTest::mouseClick(tile(QStringLiteral("Bad")), Qt::LeftButton);
    settle();
    // The manual pick is stored in the same grade type the locked tiles show.
    EXPECT_EQ(draft().answers.batteryCondition, AutomaticBatteryGrade::bad);
    EXPECT_TRUE(tile(QStringLiteral("Bad"))->isChecked());
    EXPECT_TRUE(forward()->isEnabled());
}

TEST_F(SellOnboardingFlowViewTest, DesktopsCountTheirOwnSteps)
{
    start(macMini());
    // A desktop profile counts three steps where the laptop profile counts five.
    EXPECT_EQ(progress(), QStringLiteral("Step 1 of 3"));
    moveTo(Step::info);
    EXPECT_EQ(progress(), QStringLiteral("Step 3 of 3"));
    // Its third step is already the last, with Get My Quote.
    EXPECT_EQ(forward()->objectName(), QStringLiteral("SellOnboardingGetQuoteButton"));
    EXPECT_EQ(questionTitles(),
        QStringList({ "Apple Original UK Power Cable", "Original Fully Working UK Keyboard and Mouse Included?" }));
    EXPECT_TRUE(summaryIdentifiers().contains(QStringLiteral("SellSummary-ProductRange=Mac mini")));

    // A step the list does not hold counts as the first.
    moveTo(Step::screen);
    EXPECT_EQ(progress(), QStringLiteral("Step 1 of 3"));
    // The page is still the screen step's own; only the count treats it as first.
    EXPECT_EQ(pageTitle(), QStringLiteral("Screen Condition"));
    // Back from a step counted as first runs the host's action instead of moving.
    back()->click();
    EXPECT_EQ(returns, 1);
    // Answered through the store so forward is enabled.
    appStore->setScreenCondition(TradeInConditionGrade::good);
    settle();
    forward()->click();
    // Forward from the uncounted step lands on functionality.
    EXPECT_EQ(draft().currentStep, Step::functionality);
}

TEST_F(SellOnboardingFlowViewTest, IMacInfoPage)
{
    start(iMac());
    // Four counted steps for this profile, one more than the desktop above.
    EXPECT_EQ(progress(), QStringLiteral("Step 1 of 4"));
    moveTo(Step::info);
    EXPECT_EQ(progress(), QStringLiteral("Step 4 of 4"));
    QTest::mouseClick(question(QStringLiteral("Apple Original UK Power Cable"))->yesButton(), Qt::LeftButton);
    settle();
    // One of two questions answered: still disabled.
    EXPECT_FALSE(forward()->isEnabled());
    QTest::mouseClick(question(QStringLiteral("Original Fully Working UK Keyboard and Mouse Included?"))->yesButton(),
        Qt::LeftButton);
    settle();
    EXPECT_TRUE(forward()->isEnabled());
    EXPECT_TRUE(summaryIdentifiers().contains(QStringLiteral("SellSummary-KeyboardMouse=Yes")));
}

// A computer without a model number finds no match: the specification page stays, and a PC
// ("Mac") has four counted steps and only the power-cable question.
TEST_F(SellOnboardingFlowViewTest, WithoutAModelNumberTheSpecificationStepStays)
{
    // A generic model name, another identifier and no model number or battery readings, so no
    // catalogue match can be made.
    DeviceProfile profile = macBookPro();
    profile.modelName = QStringLiteral("Mac");
    profile.modelIdentifier = QStringLiteral("Latitude 7420");
    profile.modelNumber.reset();
    profile.batteryHealthPercentage.reset();
    profile.batteryCycleCount.reset();
    start(profile);
    // Without a match the captured draft opens on the specification step.
    EXPECT_EQ(draft().currentStep, Step::specification);
    // The specification step shows a title instead of a step count.
    EXPECT_EQ(progress(), QStringLiteral("Specification review"));
    EXPECT_EQ(pageTitle(), QStringLiteral("Specification"));
    // The review needs no answer, so forward is enabled at once.
    EXPECT_TRUE(forward()->isEnabled());
    QStringList messages;
    for (StateMessage *message : flow->page()->findChildren<StateMessage *>())
        messages << message->content().title;
    EXPECT_EQ(messages, QStringList({ "Component match unavailable", "Specification needs review" }));
    // The summary pairs the profile's name with its identifier and lists processor, memory,
    // graphics and storage.
    EXPECT_EQ(summaryIdentifiers(),
        QStringList({ "SellSummary-ProductRange=Mac", "SellSummary-Model=Mac (Latitude 7420)",
            "SellSummary-Processor=M1 Pro, 10-Core Processor", "SellSummary-MemoryRAM=16GB Memory",
            "SellSummary-Graphics=16-Core Graphics", "SellSummary-Storage=512GB SSD Storage" }));
    // Screenshots at the default size and at a larger window.
    for (const QSize size : { QSize(940, 640), QSize(1400, 900) })
        test::saveScreenshot(*flow,
            QStringLiteral("questionnaire-specification-linux-%1x%2").arg(size.width()).arg(size.height()), size);
    // Back from the review is the host's return action too.
    back()->click();
    EXPECT_EQ(returns, 1);

    forward()->click();
    settle();
    // Forward leaves the review for the first counted step.
    EXPECT_EQ(progress(), QStringLiteral("Step 1 of 4"));
    moveTo(Step::info);
    EXPECT_EQ(progress(), QStringLiteral("Step 4 of 4"));
    // The last step asks only about the power cable.
    EXPECT_EQ(questionTitles(), QStringList({ "Apple Original UK Power Cable" }));
}

TEST_F(SellOnboardingFlowViewTest, ForwardWaitsWhileTheQuoteIsComputed)
{
    start(macBookPro());
    // Every step answered, so Get My Quote can be pressed.
    answerEverything();
    moveTo(Step::info);
    ASSERT_TRUE(forward()->isEnabled());
    // Holds the quote's computation at the gate.
    tradeIn->modifierGate.close();
    forward()->click();
    // Waits until the quote is held: one waiter at the gate.
    ASSERT_TRUE(test::processEventsUntil([&] { return tradeIn->modifierGate.waiting() == 1; }));
    settle();
    EXPECT_TRUE(appStore->isCompletingInstantQuote());
    // Forward is disabled while the quote is computed; Previous Step is not.
    EXPECT_FALSE(forward()->isEnabled());
    EXPECT_TRUE(back()->isEnabled());
    // Going back still works meanwhile.
    back()->click();
    settle();
    EXPECT_EQ(progress(), QStringLiteral("Step 4 of 5"));
    // Back on step 4, forward is still disabled while the quote is pending.
    EXPECT_FALSE(forward()->isEnabled());

    tradeIn->modifierGate.open();
    // Opening the gate lets the quote finish.
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isCompletingInstantQuote(); }));
    // A finished quote removes the draft and asks the dashboard for the trade-in section.
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    EXPECT_EQ(appStore->requestedDashboardSectionID(), QStringLiteral("tradeIn"));
    settle();
    // The questionnaire container is no longer shown.
    EXPECT_FALSE(test::shownIn(flow->findChild<QWidget *>(QStringLiteral("SellOnboardingFlow")), *flow));
}

TEST_F(SellOnboardingFlowViewTest, WithoutADraftOnlyThePreparingState)
{
    // Selling mode without a captured draft.
    launchSelling(false);
    open();
    flow->show();
    auto *busy = flow->findChild<QProgressBar *>();
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->isVisible());
    // Maximum 0 makes the QProgressBar a busy indicator with no progress value.
    EXPECT_EQ(busy->maximum(), 0);
    QStringList texts;
    for (QLabel *label : flow->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts << label->text();
    }
    // The only visible text is the preparing message.
    EXPECT_EQ(texts, QStringList({ QString::fromUtf8("Preparing your Mac\u2026") }));
    EXPECT_FALSE(flow->findChild<QWidget *>(QStringLiteral("SellOnboardingFlow"))->isVisible());
    test::saveScreenshot(*flow, QStringLiteral("questionnaire-preparing"), QSize(940, 640));

    // Capturing a draft afterwards brings the questionnaire up in the same view and hides the
    // indicator.
    test::await(appStore->captureSellOnboardingDraft(SellOnboardingEntryPoint::onboarding));
    settle();
    EXPECT_TRUE(flow->findChild<QWidget *>(QStringLiteral("SellOnboardingFlow"))->isVisible());
    EXPECT_FALSE(busy->isVisible());
}

TEST_F(SellOnboardingFlowViewTest, TheSummaryToggleKeepsItsFlag)
{
    start(macBookPro());
    flow->show();
    // Waits for exposure so visibility and widths reflect a laid-out window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(flow.get()));
    auto *toggle = test::namedChild<QToolButton>(*flow, QStringLiteral("SellOnboardingSummaryToggle"));
    auto *scroll = test::namedChild<QScrollArea>(*flow, QStringLiteral("SellOnboardingSummaryScroll"));
    EXPECT_EQ(toggle->text(), QStringLiteral("My Mac Summary"));
    EXPECT_EQ(toggle->property("symbolName").toString(), QStringLiteral("sidebar.right"));
    // With nothing stored yet, the summary starts presented.
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Hide My Mac Summary"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("Open"));
    EXPECT_TRUE(scroll->isVisible());
    // The panel takes the fixed summary width.
    EXPECT_EQ(scroll->width(), SellOnboardingFlowView::summaryWidth);
    auto *column = test::namedChild<QWidget>(*flow, QStringLiteral("SellOnboardingStepColumn"));
    // The step column's width beside the open summary, compared after hiding it.
    const int narrow = column->width();
    EXPECT_LE(narrow, SellOnboardingFlowView::maximumStepColumnWidth);

    // The state flips at once; the panel leaves with the animation.
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The flag is stored as the string false on the click itself, before the animation ends.
    EXPECT_EQ(sceneStorage.values.value(SellOnboardingFlowView::summaryPresentedKey), QStringLiteral("false"));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_EQ(toggle->toolTip(), QStringLiteral("Show My Mac Summary"));
    EXPECT_EQ(toggle->accessibleDescription(), QStringLiteral("Closed"));
    // Waits for the animation to end and hide the panel.
    ASSERT_TRUE(test::processEventsUntil([&] { return !scroll->isVisible(); }, 2000));
    // One more pass so the layout widens the column.
    QCoreApplication::processEvents();
    EXPECT_GT(column->width(), narrow);
    test::saveScreenshot(*flow, QStringLiteral("questionnaire-body-no-summary"), QSize(940, 640));

    // A questionnaire opened later in the same window starts without it.
    flow.reset();
    // A new view on the same scene storage reads back the stored false flag.
    open();
    flow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(flow.get()));
    toggle = test::namedChild<QToolButton>(*flow, QStringLiteral("SellOnboardingSummaryToggle"));
    scroll = test::namedChild<QScrollArea>(*flow, QStringLiteral("SellOnboardingSummaryScroll"));
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(scroll->isVisible());
    toggle->click();
    // Clicking stores true at once.
    EXPECT_EQ(sceneStorage.values.value(SellOnboardingFlowView::summaryPresentedKey), QStringLiteral("true"));
    ASSERT_TRUE(test::processEventsUntil([&] { return scroll->isVisible() && scroll->width() == 340; }, 2000));

    // Assistive technology's toggle action acts as a click does.
    QAccessible::queryAccessibleInterface(toggle)->actionInterface()->doAction(
        QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(sceneStorage.values.value(SellOnboardingFlowView::summaryPresentedKey), QStringLiteral("false"));
    EXPECT_FALSE(toggle->isChecked());
}

// Midway through either move the slot is part open, the panel keeps its full width from the
// slot's leading edge (so it slides at the trailing edge) and is drawn part transparent.
TEST_F(SellOnboardingFlowViewTest, TheSummarySlidesWhileItFades)
{
    start(macBookPro());
    flow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(flow.get()));
    auto *toggle = test::namedChild<QToolButton>(*flow, QStringLiteral("SellOnboardingSummaryToggle"));
    auto *slot = test::namedChild<QWidget>(*flow, QStringLiteral("SellOnboardingSummarySlot"));
    auto *scroll = test::namedChild<QScrollArea>(*flow, QStringLiteral("SellOnboardingSummaryScroll"));
    // The panel is the scroll area's parent, the widget that slides and fades.
    QWidget *panel = scroll->parentWidget();
    ASSERT_TRUE(panel);
    const int open = slot->width();
    // The open slot is the panel width plus 16 pixels.
    EXPECT_EQ(open, SellOnboardingFlowView::summaryWidth + 16);

    // Starting open, the first pass hides the summary and the second shows it again.
    for (const bool showing : { false, true }) {
        SCOPED_TRACE(showing ? "showing" : "hiding");
        toggle->click();
        QVariantAnimation *moving = nullptr;
        // Takes the toggle's animation as whichever QVariantAnimation is running right after the
        // click.
        for (QVariantAnimation *animation : flow->findChildren<QVariantAnimation *>()) {
            if (animation->state() == QAbstractAnimation::Running)
                moving = animation;
        }
        ASSERT_TRUE(moving);
        // Paused and set to half its duration, so the state midway can be inspected.
        moving->pause();
        moving->setCurrentTime(moving->duration() / 2);
        settle();
        EXPECT_GT(slot->width(), 0);
        EXPECT_LT(slot->width(), open);
        // The panel stays full width from the slot's top-left, so the partly open slot clips its
        // trailing side.
        EXPECT_EQ(panel->geometry(), QRect(0, 0, open, slot->height()));
        auto *fade = qobject_cast<QGraphicsOpacityEffect *>(panel->graphicsEffect());
        ASSERT_TRUE(fade);
        EXPECT_TRUE(fade->isEnabled());
        EXPECT_GT(fade->opacity(), 0.0);
        EXPECT_LT(fade->opacity(), 1.0);
        moving->resume();
        // Resumed, the animation is waited on until it stops.
        ASSERT_TRUE(test::processEventsUntil([&] { return moving->state() == QAbstractAnimation::Stopped; }, 10000));
        settle();
        // At the end the panel is shown only after the showing pass.
        EXPECT_EQ(scroll->isVisible(), showing);
    }
    // Fully open, it is drawn whole.
    EXPECT_EQ(slot->width(), open);
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(panel->graphicsEffect());
    // Either the fade is switched off or it is fully opaque.
    EXPECT_TRUE(!fade->isEnabled() || fade->opacity() == 1.0);
}

// The main window discards the draft when the owner goes back from the first step, inside a
// real click on a page the dashboard then takes away.
TEST_F(SellOnboardingFlowViewTest, FirstStepBackInTheDashboardDiscards)
{
    start(macBookPro());
    // The standalone view is dropped; the dashboard builds its own.
    flow.reset();
    // Onboarding is marked complete while the draft stays, so the dashboard gates on the
    // questionnaire.
    appStore->updateSettings([](AppSettings &settings) { settings.hasCompletedOnboarding = true; });
    dashboard = std::make_unique<DashboardView>(appStore, sceneStorage, windows);
    dashboard->resize(940, 640);
    dashboard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard.get()));
    ASSERT_EQ(dashboard->gatePage(), DashboardView::GatePage::questionnaire);
    // Guarded pointer to see the embedded view deleted later.
    QPointer<SellOnboardingFlowView> shown = dashboard->findChild<SellOnboardingFlowView *>();
    ASSERT_TRUE(shown);
    QPushButton *previous = test::shownButton(*shown, QStringLiteral("Previous Step"));
    ASSERT_TRUE(previous);

    // A real mouse click, so the back action runs inside the button's own event handling.
    QTest::mouseClick(previous, Qt::LeftButton);
    // In the dashboard, going back from the first step removes the draft and shows the split view.
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    EXPECT_EQ(dashboard->gatePage(), DashboardView::GatePage::splitView);
    // After posted deletions run, the view is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
    // The removal also reached the saved settings.
    EXPECT_FALSE(savedSettings().sellOnboardingDraft);
}

// "Previous Step" while an edit prepares its draft: the capture finishing later leaves it removed.
TEST_F(SellOnboardingFlowViewTest, BackDuringAnEditsPreparationLeavesNoDraft)
{
    start(macBookPro());
    answerEverything();
    // Copy of the answered draft, used to build a completed intake.
    const SellOnboardingDraft base = draft();
    flow.reset();
    // No draft, onboarding complete and a last completed intake: the dashboard opens on its split
    // view.
    appStore->updateSettings([&base](AppSettings &settings) {
        settings.hasCompletedOnboarding = true;
        settings.sellOnboardingDraft.reset();
        settings.lastCompletedTradeInIntake
            = CompletedTradeInIntake { base.specification, base.answers, base.startedAt, base.startedAt, {}, {} };
    });
    dashboard = std::make_unique<DashboardView>(appStore, sceneStorage, windows);
    dashboard->resize(940, 640);
    dashboard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dashboard.get()));
    ASSERT_EQ(dashboard->gatePage(), DashboardView::GatePage::splitView);

    // Holds the store's lookup so the edit's draft stays in preparation.
    tradeIn->lookupGate.close();
    QCoro::Task<void> editing = appStore->editTradeInQuote();
    // The task has already run up to the gate when the call returns.
    ASSERT_EQ(tradeIn->lookupGate.waiting(), 1);
    // While the draft is prepared, the dashboard already shows the questionnaire.
    ASSERT_EQ(dashboard->gatePage(), DashboardView::GatePage::questionnaire);
    auto *shown = dashboard->findChild<SellOnboardingFlowView *>();
    ASSERT_TRUE(shown);
    // One event pass before the click.
    QCoreApplication::processEvents();
    QTest::mouseClick(test::shownButton(*shown, QStringLiteral("Previous Step")), Qt::LeftButton);
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);

    tradeIn->lookupGate.open();
    // Releasing the lookup lets the edit finish preparing its draft.
    test::await(std::move(editing));
    EXPECT_FALSE(appStore->isPreparingSellOnboarding());
    // The late capture did not bring the draft back, in memory or in saved settings.
    EXPECT_FALSE(savedSettings().sellOnboardingDraft);
    EXPECT_EQ(dashboard->gatePage(), DashboardView::GatePage::splitView);
}

// "Get My Quote" while the setup page resumes the draft: the quote removes it and the resume
// does not bring it back.
TEST_F(SellOnboardingFlowViewTest, GetMyQuoteDuringTheResumeLeavesNoDraft)
{
    start(macBookPro());
    answerEverything();
    moveTo(Step::info);
    tradeIn->lookupGate.close();
    // A resume held at the lookup gate while the last step is shown.
    QCoro::Task<void> preparing = appStore->prepareSellOnboarding();
    ASSERT_EQ(tradeIn->lookupGate.waiting(), 1);
    settle();
    // Get My Quote stays pressable during the resume.
    ASSERT_TRUE(forward()->isEnabled());
    QTest::mouseClick(forward(), Qt::LeftButton);
    EXPECT_TRUE(appStore->isCompletingInstantQuote());

    tradeIn->lookupGate.open();
    // The resume ends first, then the quote is waited on.
    test::await(std::move(preparing));
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isCompletingInstantQuote(); }));
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    EXPECT_FALSE(savedSettings().sellOnboardingDraft);
    // The quote completed and was saved as the last completed intake.
    EXPECT_TRUE(savedSettings().lastCompletedTradeInIntake);
}

// The other order: the quote, asked for first, ends while the resume is still held.
TEST_F(SellOnboardingFlowViewTest, AQuoteEndingDuringTheResumeLeavesNoDraft)
{
    start(macBookPro());
    answerEverything();
    moveTo(Step::info);
    // The quote is held first, at the modifier gate.
    tradeIn->modifierGate.close();
    QTest::mouseClick(forward(), Qt::LeftButton);
    ASSERT_TRUE(test::processEventsUntil([&] { return tradeIn->modifierGate.waiting() == 1; }));
    tradeIn->lookupGate.close();
    // Then a resume is started and held at the lookup gate.
    QCoro::Task<void> preparing = appStore->prepareSellOnboarding();
    ASSERT_EQ(tradeIn->lookupGate.waiting(), 1);

    // The quote is let go while the resume waits.
    tradeIn->modifierGate.open();
    ASSERT_TRUE(test::processEventsUntil([&] { return !appStore->isCompletingInstantQuote(); }));
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    // Then the resume finishes; the draft must stay removed.
    tradeIn->lookupGate.open();
    test::await(std::move(preparing));
    EXPECT_FALSE(appStore->settings().sellOnboardingDraft);
    EXPECT_FALSE(savedSettings().sellOnboardingDraft);
}

// A step opens at its top, its progress title in view, however far down the owner had scrolled the
// step before: after "Next Step", after "Previous Step", and when a saved draft comes back.
TEST_F(SellOnboardingFlowViewTest, EveryStepOpensAtItsTop)
{
    start(macBookPro());
    answerEverything();
    // Shorter than any step, so each one scrolls.
    flow->resize(940, 300);
    flow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(flow.get()));
    // The vertical bar of the scroll area holding the steps.
    QScrollBar *bar = flow->findChild<QScrollArea *>(QStringLiteral("SellOnboardingStepScroll"))->verticalScrollBar();
    // Moves to step, scrolls to its bottom and reports whether it moved; the asserts use it to
    // prove the old step was scrolled before each move.
    const auto scrolledDownOn = [&](Step step) {
        moveTo(step);
        bar->setValue(bar->maximum());
        return bar->value() > 0;
    };

    // A step, its expected progress text and its neighbours; before and after are empty at the
    // ends.
    struct Row
    {
        Step step;
        const char *progress;
        std::optional<Step> before;
        std::optional<Step> after;
    };
    const Row rows[] = {
        { Step::body, "Step 1 of 5", std::nullopt, Step::screen },
        { Step::screen, "Step 2 of 5", Step::body, Step::battery },
        { Step::battery, "Step 3 of 5", Step::screen, Step::functionality },
        { Step::functionality, "Step 4 of 5", Step::battery, Step::info },
        { Step::info, "Step 5 of 5", Step::functionality, std::nullopt },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.progress);
        if (row.before) {
            // Arrive from the step before by Next Step, after scrolling that one down.
            ASSERT_TRUE(scrolledDownOn(*row.before));
            forward()->click();
            settle();
            EXPECT_EQ(progress(), QLatin1String(row.progress));
            // The new step scrolls too, so a value of 0 means it opened at its top, not that it
            // had no room.
            EXPECT_GT(bar->maximum(), 0);
            EXPECT_EQ(bar->value(), 0) << "after Next Step";
        }
        if (row.after) {
            // Arrive from the step after by Previous Step.
            ASSERT_TRUE(scrolledDownOn(*row.after));
            back()->click();
            settle();
            EXPECT_EQ(progress(), QLatin1String(row.progress));
            EXPECT_EQ(bar->value(), 0) << "after Previous Step";
        }
        // The draft goes (the screen prepares) and comes back saved on this step, on the step the
        // owner had scrolled down or on another.
        for (const Step scrolled : { row.step, row.before.value_or(Step::info) }) {
            // Scrolled either on the row's own step or on another one, info for the first row.
            ASSERT_TRUE(scrolledDownOn(scrolled));
            // Copy of the draft moved to this row's step, put back after the draft is removed.
            SellOnboardingDraft saved = draft();
            saved.currentStep = row.step;
            // Removing the draft shows the preparing state; the copy then brings the step back.
            appStore->updateSettings([](AppSettings &settings) { settings.sellOnboardingDraft.reset(); });
            settle();
            appStore->updateSettings([&saved](AppSettings &settings) { settings.sellOnboardingDraft = saved; });
            settle();
            EXPECT_EQ(progress(), QLatin1String(row.progress));
            EXPECT_EQ(bar->value(), 0) << "after a resumed draft";
        }
    }
}

// However the owner presses "Next Step" or "Previous Step" (a click, which gives the button the
// keyboard; Space on the focused button; a screen reader's press, which leaves the keyboard where it
// was) and whether the new step is answered yet, it opens at its top with the keyboard there: never
// on the summary beside it nor on the buttons below, where it would pull the step back down.
TEST_F(SellOnboardingFlowViewTest, EveryStepOpensAtItsTopWithTheKeyboardThereHoweverItIsReached)
{
    start(macBookPro());
    const SellOnboardingDraft unanswered = draft();
    answerEverything();
    // Drafts from before and after answering, for rows that begin unanswered or answered.
    const SellOnboardingDraft answered = draft();
    flow->resize(940, 300); // shorter than any step, so each one scrolls
    flow->show();
    // Activated so keyboard focus and key presses reach this window.
    flow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(flow.get()));
    auto *steps = flow->findChild<QScrollArea *>(QStringLiteral("SellOnboardingStepScroll"));
    QScrollBar *bar = steps->verticalScrollBar();
    // The widget's rectangle in viewport coordinates; a negative top means scrolled out above.
    const auto shownAt
        = [&](QWidget *widget) { return QRect(widget->mapTo(steps->viewport(), QPoint()), widget->size()); };

    enum class Press { click, space, screenReader };
    const auto pressButton = [&](QPushButton *button, Press press) {
        switch (press) {
        case Press::click:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case Press::space:
            // Focus is set with a Tab reason and asserted, so Space goes to the button.
            button->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), button);
            // Sent to the window, which delivers it to the focused widget.
            QTest::keyClick(flow->windowHandle(), Qt::Key_Space);
            break;
        case Press::screenReader:
            // The keyboard is on one of the step's answers, or its title where it has none.
            const QList<QWidget *> shownAnswers = answers();
            (shownAnswers.isEmpty() ? flow->page() : shownAnswers.constFirst())->setFocus(Qt::TabFocusReason);
            // Presses through the accessibility interface, as a screen reader would, without
            // moving focus.
            QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
                QAccessibleActionInterface::pressAction());
            break;
        }
    };

    struct Row
    {
        Step from;
        std::function<void()> answer; // the step's own answer, where the owner must give one
        Step to;
        const char *progress;
        bool forward;
    };
    // Four moves forward, from each step to the next, and two back.
    const Row rows[] = {
        { Step::body, [this] { appStore->setBodyCondition(TradeInConditionGrade::good); }, Step::screen, "Step 2 of 5",
            true },
        { Step::screen, [this] { appStore->setScreenCondition(TradeInConditionGrade::fair); }, Step::battery,
            "Step 3 of 5", true },
        { Step::battery, {}, Step::functionality, "Step 4 of 5", true },
        { Step::functionality, [this] { appStore->setSystemFunctions(true); }, Step::info, "Step 5 of 5", true },
        { Step::info, {}, Step::functionality, "Step 4 of 5", false },
        { Step::screen, {}, Step::body, "Step 1 of 5", false },
    };
    // Indexed by the Press value, in the enum's order.
    const char *pressNames[] = { "click", "Space", "screen reader" };
    // Repeated at two body font sizes, which change how tall the steps are.
    for (const int points : { 12, 14 }) {
        test::BodyFontScope font(points);
        // Unanswered rows start from the draft as first captured; answered rows from the fully
        // answered one.
        for (const bool answeredAhead : { false, true }) {
            for (const Press press : { Press::click, Press::space, Press::screenReader }) {
                for (const Row &row : rows) {
                    SCOPED_TRACE(testing::Message()
                        << points << " pt, " << pressNames[int(press)] << ", "
                        << (answeredAhead ? "answered" : "unanswered") << ", to " << row.progress);
                    SellOnboardingDraft shown = answeredAhead ? answered : unanswered;
                    shown.currentStep = row.from;
                    appStore->updateSettings([&shown](AppSettings &settings) { settings.sellOnboardingDraft = shown; });
                    settle();
                    // Moving forward from an unanswered step first needs its answer.
                    if (!answeredAhead && row.answer && row.forward) {
                        row.answer();
                        settle();
                    }
                    QPushButton *button = row.forward ? forward() : back();
                    // The button must be pressable before the press is tried.
                    ASSERT_TRUE(button->isEnabled());
                    // The step is scrolled to its bottom before the press.
                    bar->setValue(bar->maximum());
                    ASSERT_GT(bar->value(), 0);

                    pressButton(button, press);
                    // A screen reader's press is a click shown for a moment first.
                    ASSERT_TRUE(test::processEventsUntil([&] { return draft().currentStep == row.to; }));
                    settle();
                    EXPECT_EQ(progress(), QLatin1String(row.progress));
                    EXPECT_EQ(bar->value(), 0);
                    // The progress label is not above the viewport's top.
                    EXPECT_GE(shownAt(flow->findChild<QLabel *>(QStringLiteral("SellOnboardingProgress"))).top(), 0);
                    // The keyboard is on the new step, in view, above all of its answers.
                    QWidget *focused = QApplication::focusWidget();
                    ASSERT_TRUE(focused);
                    // Focus sits inside the new page, not on the summary or the buttons.
                    ASSERT_TRUE(flow->page()->isAncestorOf(focused))
                        << focused->metaObject()->className() << " " << focused->objectName().toStdString();
                    // The focused widget's top-left is inside the visible viewport.
                    EXPECT_TRUE(steps->viewport()->rect().contains(shownAt(focused).topLeft()));
                    // Focus is on or above every answer, so Tab then moves down through them.
                    for (QWidget *answer : answers())
                        EXPECT_LE(shownAt(focused).top(), shownAt(answer).top());
                }
            }
        }
    }
}

// From the top of a step, Tab goes through its answers, then to "Previous Step" and "Next Step".
TEST_F(SellOnboardingFlowViewTest, TabGoesFromAStepsTopThroughItsAnswersToItsButtons)
{
    start(macBookPro());
    answerEverything();
    flow->show();
    flow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(flow.get()));
    for (const Step step : { Step::body, Step::screen }) {
        moveTo(step);
        // Puts focus at the top of the step, where a newly opened step has it.
        flow->focusTop();
        QStringList reached;
        // Six Tab presses: four tiles, then the two buttons.
        for (int stop = 0; stop < 6; ++stop) {
            QTest::keyClick(flow->windowHandle(), Qt::Key_Tab);
            // Records each stop by its accessible name.
            reached << QApplication::focusWidget()->accessibleName();
        }
        EXPECT_EQ(reached,
            QStringList({ QStringLiteral("Poor condition"), QStringLiteral("Fair condition"),
                QStringLiteral("Good condition"), QStringLiteral("Excellent condition"),
                QStringLiteral("Previous Step"), QStringLiteral("Next Step") }));
    }
}

TEST_F(SellOnboardingFlowViewTest, ScreenshotsOfEveryPage)
{
    start(macBookPro());
    // Some answers are set through the store so the pictures show selected tiles.
    appStore->setBodyCondition(TradeInConditionGrade::good);
    appStore->setScreenCondition(TradeInConditionGrade::excellent);
    appStore->setSystemFunctions(true);
    appStore->setTrackpadWorks(true);
    // Each counted step with the name used in its file name.
    const std::pair<Step, const char *> pages[] = {
        { Step::body, "body" },
        { Step::screen, "screen" },
        { Step::battery, "battery" },
        { Step::functionality, "functionality" },
        { Step::info, "info" },
    };
    for (const auto &[step, name] : pages) {
        moveTo(step);
        // Two window sizes per page.
        for (const QSize size : { QSize(940, 640), QSize(1400, 900) })
            test::saveScreenshot(*flow,
                QStringLiteral("questionnaire-%1-%2x%3").arg(QLatin1String(name)).arg(size.width()).arg(size.height()),
                size);
    }
    // The catalogue specification, as on a Mac with a model number.
    moveTo(Step::specification);
    test::saveScreenshot(*flow, QStringLiteral("questionnaire-specification-1400x900"), QSize(1400, 900));
    // The catalogue specification is shown as locked tiles.
    EXPECT_FALSE(flow->page()->findChildren<LockedSpecificationTile *>().isEmpty());
}

} // namespace
} // namespace sell_onboarding_flow_view_test

} // namespace velmorant::ui
