#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmorant::ui {

// The two ways through setup, in card order.
enum class OnboardingPath { purchased, selling };

// The setup page's own state; a new page starts from these values.
struct OnboardingViewState
{
    std::optional<OnboardingPath> selectedPath;
    bool wantsNotifications = true;
    bool wantsLaunchAtLogin = true;
    bool wantsAnalytics = false;
    bool wantsAdsMeasurement = false;
    bool agreedToPrivacyPolicy = false;
    bool isCompleting = false;
    bool isShowingSetupOverDraft = false;
};

// The open section of the chosen path.
struct OnboardingSection
{
    OnboardingPath path = OnboardingPath::purchased;
    QString modeText;
    QStringList recommendations;
    QString notificationExplanation;
    QString finishTitle;
    bool finishEnabled = false;
    bool showsProgress = false;
    std::optional<QString> errorLine;

    bool operator==(const OnboardingSection &) const = default;
};

struct OnboardingPresentation
{
    bool showsQuestionnaire = false;
    bool purchasedSelected = false;
    bool sellingSelected = false;
    bool adsMeasurementEnabled = false;
    std::optional<OnboardingSection> section;

    bool operator==(const OnboardingPresentation &) const = default;
};

QString onboardingFinishTitle(bool isCompleting, OnboardingPath path);

// What the page shows for its state, whether a questionnaire draft is saved and the store's error.
OnboardingPresentation onboardingPresentation(
    const OnboardingViewState &state, bool hasDraft, const std::optional<QString> &errorMessage);

// The state after the analytics switch changed: off also turns ads measurement off.
OnboardingViewState withAnalytics(OnboardingViewState state, bool wantsAnalytics);

} // namespace velmorant::ui
