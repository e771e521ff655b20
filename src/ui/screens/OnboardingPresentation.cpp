/*
 * Turns the setup page's state into what it shows: whether the questionnaire replaces setup, which
 * card is checked, and for a chosen path the section's texts, finish button and error line.
 * withAnalytics keeps the ads measurement choice tied to analytics.
 */
#include "ui/screens/OnboardingPresentation.h"

namespace velmorant::ui {

QString onboardingFinishTitle(bool isCompleting, OnboardingPath path)
{
    // The purchased path shows "Finish Setup", or "Finishing" while completing; the selling path
    // uses the other pair.
    if (path == OnboardingPath::purchased)
        return isCompleting ? QStringLiteral("Finishing") : QStringLiteral("Finish Setup");
    return isCompleting ? QStringLiteral("Preparing") : QStringLiteral("Next Step");
}

OnboardingPresentation onboardingPresentation(
    const OnboardingViewState &state, bool hasDraft, const std::optional<QString> &errorMessage)
{
    OnboardingPresentation shown;
    // A saved draft shows the questionnaire unless the owner returned to setup from it.
    shown.showsQuestionnaire = hasDraft && !state.isShowingSetupOverDraft;
    shown.purchasedSelected = state.selectedPath == OnboardingPath::purchased;
    shown.sellingSelected = state.selectedPath == OnboardingPath::selling;
    shown.adsMeasurementEnabled = state.wantsAnalytics;
    // With no path chosen, section stays empty, which hides the whole section panel; both
    // selection flags are false.
    if (!state.selectedPath)
        return shown;

    OnboardingSection section;
    section.path = *state.selectedPath;
    if (section.path == OnboardingPath::purchased) {
        section.modeText = QStringLiteral(
            "Buy mode keeps registration, coverage, order tracking, device details, and support ready.");
        section.recommendations = { QStringLiteral("Register this Mac"), QStringLiteral("Check coverage"),
            QStringLiteral("Track orders and warranty") };
        section.notificationExplanation = QStringLiteral("Notifications help Velmorant send useful device, account, "
                                                         "order, support and coverage updates on this Mac.");
    } else {
        section.modeText = QStringLiteral(
            "Orvanta mode opens a focused trade-in workspace with estimate, prep checklist, and support.");
        section.recommendations = { QStringLiteral("Automatically detect device specification"),
            QStringLiteral("Enter your condition"), QStringLiteral("Receive an instant quote") };
        section.notificationExplanation
            = QStringLiteral("Stay informed with notifications about quote updates, offers and more.");
    }
    section.finishTitle = onboardingFinishTitle(state.isCompleting, section.path);
    // Example: agreed and not completing enables the button. Completing disables it, so a second
    // completion cannot start from the button.
    section.finishEnabled = !state.isCompleting && state.agreedToPrivacyPolicy;
    section.showsProgress = state.isCompleting;
    section.errorLine = errorMessage;
    shown.section = std::move(section);
    return shown;
}

OnboardingViewState withAnalytics(OnboardingViewState state, bool wantsAnalytics)
{
    state.wantsAnalytics = wantsAnalytics;
    // Turning analytics back on leaves ads measurement off until it is switched on again.
    if (!wantsAnalytics)
        state.wantsAdsMeasurement = false;
    return state;
}

} // namespace velmorant::ui
