#pragma once

#include "ui/screens/SellOnboardingPresentation.h"
#include "ui/shared/CoalescedCall.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class SceneStorage;
class SellOnboardingPage;
class SellOnboardingSummaryView;
class SlidingPanelSlot;

// The trade-in questionnaire: one step at a time with "Previous Step" and "Next Step" (or "Get My
// Quote"), and the "My Mac" summary beside it, which the bar's toggle shows and hides. Without a
// draft only "Preparing your Mac…". `onReturnToSetup` runs for "Previous Step" on the first step.
class SellOnboardingFlowView : public QWidget
{
    Q_OBJECT
public:
    static const QString summaryPresentedKey;
    static constexpr int maximumStepColumnWidth = 760;
    static constexpr int summaryWidth = 340;

    SellOnboardingFlowView(std::shared_ptr<AppStore> store, SceneStorage &sceneStorage,
        std::function<void()> onReturnToSetup, QWidget *parent = nullptr);
    ~SellOnboardingFlowView() override;

    void refresh();
    // Scrolls the step shown to its top, as when it opens.
    void showFromTop();
    // Gives the keyboard to the top of the step shown (its title), or to this view while a draft is
    // prepared, from where it follows to the step once there is one.
    void focusTop();
    const SellOnboardingFlowPresentation &presentation() const { return m_presentation; }
    SellOnboardingPage *page() const { return m_page; }
    bool isSummaryPresented() const { return m_summaryPresented; }

    void goToPreviousStep();
    void goToNextStep();
    void toggleSummary();

private:
    void scheduleRefresh();
    QWidget *buildPreparing();
    QWidget *buildFlow();
    QWidget *buildSummary(QWidget *parent);
    void applySummaryToggle();
    // The keyboard is in the step area (the step, its buttons) or on this view.
    bool holdsStepFocus() const;
    void orderTabStops();

    std::shared_ptr<AppStore> m_store;
    SceneStorage &m_sceneStorage;
    std::function<void()> m_onReturnToSetup;
    SellOnboardingFlowPresentation m_presentation;
    bool m_summaryPresented;
    CoalescedCall m_refreshCall { this, [this] { refresh(); } };

    QStackedLayout *m_stack = nullptr;
    QWidget *m_preparing = nullptr;
    QWidget *m_flow = nullptr;
    QToolButton *m_summaryToggle = nullptr;
    QScrollArea *m_steps = nullptr;
    std::optional<SellOnboardingStep> m_shownStep;
    QLabel *m_progress = nullptr;
    QVBoxLayout *m_pageHost = nullptr;
    SellOnboardingPage *m_page = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_forward = nullptr;
    SlidingPanelSlot *m_summarySlot = nullptr;
    SellOnboardingSummaryView *m_summary = nullptr;
};

} // namespace velmorant::ui
