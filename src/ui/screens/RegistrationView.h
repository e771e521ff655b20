#pragma once

#include "core/AppDataState.h"
#include "core/RegistrationStatus.h"
#include "ui/screens/RegistrationPresentation.h"
#include "ui/screens/ScreenWidgets.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class BusyIndicator;
class CopyableInfoRow;
class ExternalLinkService;
class FreshnessText;
class GlassPanel;
class InfoRow;
class ServicePlanCTABanner;
class ServicePlanStatusPill;
class StatusPill;

namespace registration_view {
class ErrorLine;
class IconTextField;
} // namespace registration_view

// The register section: the e-mail and postcode form, the e-mailed code step, the coverage card
// and the service plan. Binds the three typed texts to the store and starts its checks.
class RegistrationView : public ScreenScrollView
{
    Q_OBJECT
public:
    RegistrationView(
        std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent = nullptr);
    ~RegistrationView() override;

    void refresh() override;
    const RegistrationPresentation &presentation() const { return m_presentation; }
    bool isEditingDetails() const { return m_isEditingDetails; }

    void checkCoverage();
    // Starts a verification the screen does not hold; the store refuses one while another runs.
    void verifyCode();
    // Back to no challenge and no code, then a new check that asks for a new code.
    void sendNewCode();
    void editDetails();
    void contactSupport();
    void openWarrantyForm();

private:
    // A new successful check closes the details form the owner opened.
    void registrationStateChanged();
    QWidget *buildHeader();
    GlassPanel *buildForm();
    GlassPanel *buildCodeStep();
    GlassPanel *buildCoverageCard();
    GlassPanel *buildPlanCard();

    std::shared_ptr<AppStore> m_store;
    std::shared_ptr<const ExternalLinkService> m_links;
    RegistrationPresentation m_presentation;
    bool m_isEditingDetails = false;
    AppDataState<RegistrationStatus> m_lastRegistrationState;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;

    GlassPanel *m_form = nullptr;
    registration_view::IconTextField *m_email = nullptr;
    registration_view::ErrorLine *m_emailError = nullptr;
    registration_view::IconTextField *m_postCode = nullptr;
    registration_view::ErrorLine *m_postCodeError = nullptr;
    CopyableInfoRow *m_serialNumber = nullptr;
    registration_view::ErrorLine *m_serialNumberError = nullptr;
    QPushButton *m_primaryButton = nullptr;
    BusyIndicator *m_checkingProgress = nullptr;
    registration_view::ErrorLine *m_formError = nullptr;

    GlassPanel *m_codeStep = nullptr;
    QLineEdit *m_code = nullptr;
    registration_view::ErrorLine *m_codeError = nullptr;
    QPushButton *m_verifyButton = nullptr;
    QPushButton *m_sendNewCodeButton = nullptr;
    BusyIndicator *m_verifyingProgress = nullptr;

    GlassPanel *m_coverageCard = nullptr;
    StatusPill *m_coverageStatus = nullptr;
    CopyableInfoRow *m_coverageSerial = nullptr;
    InfoRow *m_coverageStatusText = nullptr;
    InfoRow *m_warrantyExpiry = nullptr;
    InfoRow *m_daysRemaining = nullptr;
    CopyableInfoRow *m_orderNumber = nullptr;
    InfoRow *m_coveragePostCode = nullptr;
    FreshnessText *m_freshness = nullptr;
    QPushButton *m_checkAgainButton = nullptr;
    QPushButton *m_updateDetailsButton = nullptr;
    QPushButton *m_coverageSupportButton = nullptr;
    registration_view::ErrorLine *m_coverageError = nullptr;

    GlassPanel *m_planCard = nullptr;
    ServicePlanStatusPill *m_planStatus = nullptr;
    InfoRow *m_planStart = nullptr;
    InfoRow *m_planEnd = nullptr;
    InfoRow *m_planBilling = nullptr;
    QLabel *m_planNote = nullptr;
    ServicePlanCTABanner *m_planBanner = nullptr;
};

} // namespace velmorant::ui
