#pragma once

#include "ui/dashboard/DashboardSection.h"
#include "ui/shared/DashboardScreenContext.h"

#include <functional>
#include <map>

class QWidget;

namespace velmorant::ui {

using DashboardScreenFactory = std::function<QWidget *(const DashboardScreenContext &context, QWidget *parent)>;

// The screen of each section; screens add themselves here as they are written.
const std::map<DashboardSection, DashboardScreenFactory> &dashboardScreenFactories();

// The section's screen, or an empty page for a section without one. Carries the section's raw
// value in the property "dashboardSection".
QWidget *makeDashboardScreen(DashboardSection section, const DashboardScreenContext &context, QWidget *parent);

// The gate's pages before the split view: the first-run flow and the trade-in questionnaire
// (whose return-to-setup action discards the saved draft).
QWidget *makeOnboardingPage(const DashboardScreenContext &context, QWidget *parent);
QWidget *makeQuestionnairePage(const DashboardScreenContext &context, QWidget *parent);

#ifdef VELMORANT_TEST_HOOKS
// Pages a test places in place of the real ones: a section's screen, the setup page, the
// questionnaire. Empty factories leave the real page; an empty override restores all of them.
struct DashboardPageOverride
{
    std::map<DashboardSection, DashboardScreenFactory> sections;
    DashboardScreenFactory onboarding;
    DashboardScreenFactory questionnaire;
};
void setDashboardPageOverride(DashboardPageOverride pages);
#endif

} // namespace velmorant::ui
