// The setup page's presentation: which content shows, the finish button by path and progress, the
// error line only inside an open section, and the ads switch following analytics.
#include "ui/screens/OnboardingPresentation.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace onboarding_presentation_test {
namespace {

using Path = OnboardingPath;

// The draft flag is false and no error is passed, so only the path and isCompleting vary. The
// title depends on both. showsProgress must equal completing, so a running completion is the one
// case that shows progress.
TEST(OnboardingPresentationTest, FinishTitleByPathAndProgress)
{
    // Each case reads: completion running, chosen path, expected finish title.
    const std::tuple<bool, Path, const char *> cases[] = {
        { false, Path::purchased, "Finish Setup" },
        { false, Path::selling, "Next Step" },
        { true, Path::purchased, "Finishing" },
        { true, Path::selling, "Preparing" },
    };
    for (const auto &[completing, path, title] : cases) {
        OnboardingViewState state;
        state.selectedPath = path;
        state.isCompleting = completing;
        const OnboardingPresentation shown = onboardingPresentation(state, false, std::nullopt);
        // With a path set, the section must exist before its fields are read; ASSERT stops the
        // case instead of dereferencing an empty section.
        ASSERT_TRUE(shown.section);
        // Streaming completing and the path as an int names the failing row when one of the four
        // cases breaks.
        EXPECT_EQ(shown.section->finishTitle, QString::fromUtf8(title)) << completing << int(path);
        EXPECT_EQ(shown.section->showsProgress, completing);
    }
}

// Of the four agreement and completion combinations, only agreed with no completion running
// enables finish; a running completion disables it even after agreeing.
TEST(OnboardingPresentationTest, FinishIsEnabledOnlyWithTheAgreementAndNoCompletionRunning)
{
    const std::tuple<bool, bool, bool> cases[] = {
        { false, false, false },
        { true, false, true },
        { true, true, false },
        { false, true, false },
    };
    for (const auto &[agreed, completing, enabled] : cases) {
        OnboardingViewState state;
        // A path is set so that section exists; without one the section is empty and the
        // dereference below would be invalid.
        state.selectedPath = Path::selling;
        state.agreedToPrivacyPolicy = agreed;
        state.isCompleting = completing;
        EXPECT_EQ(onboardingPresentation(state, false, std::nullopt).section->finishEnabled, enabled)
            << agreed << completing;
    }
}

TEST(OnboardingPresentationTest, ContentFollowsTheDraftAndTheReturnFlag)
{
    // Each case reads: draft present, setup shown over the draft, questionnaire expected. The
    // questionnaire shows only when a draft exists and the return flag is off; draft plus flag
    // shows the setup page instead.
    const std::tuple<bool, bool, bool> cases[] = {
        { false, false, false },
        { false, true, false },
        { true, false, true },
        { true, true, false },
    };
    for (const auto &[draft, overDraft, questionnaire] : cases) {
        OnboardingViewState state;
        state.isShowingSetupOverDraft = overDraft;
        EXPECT_EQ(onboardingPresentation(state, draft, std::nullopt).showsQuestionnaire, questionnaire)
            << draft << overDraft;
    }
}

TEST(OnboardingPresentationTest, TheErrorLineAndTheSectionExistOnlyWithAPath)
{
    const QString error = QStringLiteral("The login item could not be changed.");
    OnboardingViewState state;
    // With no path chosen the error passed in is not shown anywhere, because it lives only inside
    // the section and there is none.
    const OnboardingPresentation none = onboardingPresentation(state, false, error);
    EXPECT_FALSE(none.section);
    EXPECT_FALSE(none.purchasedSelected || none.sellingSelected);

    state.selectedPath = Path::purchased;
    const OnboardingPresentation buying = onboardingPresentation(state, false, error);
    ASSERT_TRUE(buying.section);
    EXPECT_EQ(buying.section->errorLine, error);
    EXPECT_TRUE(buying.purchasedSelected);
    EXPECT_FALSE(buying.sellingSelected);
    // The purchased section's recommendations start with registration; the selling section below
    // ends with the instant quote.
    EXPECT_EQ(buying.section->recommendations.first(), QStringLiteral("Register this Mac"));
    // Passing no error leaves errorLine empty even with a path chosen.
    EXPECT_FALSE(onboardingPresentation(state, false, std::nullopt).section->errorLine);

    state.selectedPath = Path::selling;
    const OnboardingPresentation selling = onboardingPresentation(state, false, std::nullopt);
    EXPECT_TRUE(selling.sellingSelected);
    EXPECT_EQ(selling.section->notificationExplanation,
        QStringLiteral("Stay informed with notifications about quote updates, offers and more."));
    EXPECT_EQ(selling.section->recommendations.last(), QStringLiteral("Receive an instant quote"));
}

TEST(OnboardingPresentationTest, AnalyticsOffTurnsAdsOffAndOnLeavesThemAsTheyAre)
{
    const std::tuple<bool, bool, bool, bool> cases[] = {
        // ads before, analytics to, ads after, ads switch enabled
        { true, false, false, false },
        { false, false, false, false },
        { false, true, false, true },
        { true, true, true, true },
    };
    for (const auto &[adsBefore, analytics, adsAfter, adsEnabled] : cases) {
        OnboardingViewState state;
        // Analytics starts opposite to its target, so every case is a real change through
        // withAnalytics.
        state.wantsAnalytics = !analytics;
        state.wantsAdsMeasurement = adsBefore;
        const OnboardingViewState changed = withAnalytics(state, analytics);
        // Turning analytics off forces ads off (true becomes false); turning it on keeps ads as
        // they were, so false stays false and true stays true.
        EXPECT_EQ(changed.wantsAdsMeasurement, adsAfter) << adsBefore << analytics;
        // The ads switch is enabled exactly when analytics ended up on.
        EXPECT_EQ(onboardingPresentation(changed, false, std::nullopt).adsMeasurementEnabled, adsEnabled);
    }
}

} // namespace
} // namespace onboarding_presentation_test

} // namespace velmorant::ui
