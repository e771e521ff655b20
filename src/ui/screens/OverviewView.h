/*
 * Declares the overview screen widget. It holds the store and the link service by shared pointer,
 * keeps the last OverviewPresentation, and keeps raw pointers to the widgets that refresh
 * rewrites. Every widget pointer starts null and is set by the build methods the constructor
 * calls, so refresh, runNextStep and the click handlers depend on construction having finished.
 */
#pragma once

#include "ui/screens/OverviewPresentation.h"
#include "ui/screens/ScreenWidgets.h"

#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class AdaptiveGridLayout;
class CoverageStatusContent;
class ElidingLabel;
class ExternalLinkService;
class FreshnessText;
class GlassPanel;
class ServicePlanCTABanner;

// The overview section: header, next step (or the service-plan offer), device issues and the
// cards of the selling or the buying form. Follows the store; writes only section requests.
class OverviewView : public ScreenScrollView
{
    Q_OBJECT
public:
    OverviewView(
        std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent = nullptr);
    ~OverviewView() override;

    void refresh() override;
    // Last presentation computed by refresh; valid once construction returns, since the
    // constructor refreshes once.
    const OverviewPresentation &presentation() const { return m_presentation; }

    // Asks the dashboard for a section.
    void selectSection(const QString &section);
    // Records the checkout event, then opens the storefront's checkout for this computer.
    void startTradeIn(const QString &entryPoint);
    // Opens the link service's warranty destination. Used by the plan banner and by the
    // openWarrantyForm next step.
    void openWarrantyForm();
    void openPreviousMacTradeIn();

private:
    // Dispatches the stored next-step action to the refresh, trade-in, section or warranty
    // handler.
    void runNextStep();
    QWidget *buildHeader();
    QWidget *buildNextStep();
    CardButton *buildDeviceCard();
    CardButton *buildRegistrationCard();
    CardButton *buildCoverageCard();
    CardButton *buildEstimateCard();
    GlassPanel *buildPreviousMacCard();
    GlassPanel *buildSupportCard();

    std::shared_ptr<AppStore> m_store;
    std::shared_ptr<const ExternalLinkService> m_links;
    // Rebuilt by each refresh and read by runNextStep and presentation().
    OverviewPresentation m_presentation;

    QLabel *m_subtitle = nullptr;
    GlassPanel *m_nextStepPanel = nullptr;
    QLabel *m_nextStepSymbol = nullptr;
    QLabel *m_nextStepTitle = nullptr;
    QLabel *m_nextStepMessage = nullptr;
    QPushButton *m_nextStepButton = nullptr;
    ServicePlanCTABanner *m_planBanner = nullptr;
    MessageGrid *m_issues = nullptr;
    AdaptiveGridLayout *m_cardGrid = nullptr;

    CardButton *m_deviceCard = nullptr;
    ElidingLabel *m_deviceModel = nullptr;
    ElidingLabel *m_deviceDetail = nullptr;
    SymbolTextLabel *m_deviceSerial = nullptr;
    CardButton *m_registrationCard = nullptr;
    ElidingLabel *m_registrationValue = nullptr;
    ElidingLabel *m_registrationDetail = nullptr;
    SymbolTextLabel *m_registrationFootnote = nullptr;
    CardButton *m_coverageCard = nullptr;
    CoverageStatusContent *m_coverage = nullptr;
    CardButton *m_estimateCard = nullptr;
    QProgressBar *m_estimateProgress = nullptr;
    // Figure column widgets, passed with their amount labels to setEstimateFigureAmount on each
    // refresh.
    QWidget *m_cashColumn = nullptr;
    QWidget *m_storeCreditColumn = nullptr;
    ElidingLabel *m_cashValue = nullptr;
    ElidingLabel *m_storeCreditValue = nullptr;
    QLabel *m_estimateNote = nullptr;
    FreshnessText *m_estimateFreshness = nullptr;
    GlassPanel *m_previousMacCard = nullptr;
    GlassPanel *m_supportCard = nullptr;
    SymbolTextLabel *m_supportOpening = nullptr;
};

} // namespace velmorant::ui
