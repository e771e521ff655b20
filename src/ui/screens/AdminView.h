#pragma once

#include "platform/CancellationToken.h"
#include "ui/screens/AdminPresentation.h"
#include "ui/screens/ScreenWidgets.h"

#include <QMessageBox>
#include <QPointer>
#include <QSet>

#include <map>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class AdminComparisonTable;
class AdminItemList;
class AdminComponentsGroup;
class AdminWorkflowRowWidget;
class ExternalLinkService;

// The staff panel: resets, system information, the catalogue match, the test checkout, saved
// questionnaire data, notification workflows and diagnostics. Follows the store; every button
// runs its store operation at once.
class AdminView : public ScreenScrollView
{
    Q_OBJECT
public:
    AdminView(
        std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent = nullptr);
    ~AdminView() override;

    void refresh() override;
    const AdminPresentation &presentation() const { return m_presentation; }

    // The reset confirmation while it is open.
    QMessageBox *resetConfirmation() const { return m_confirmation; }
    void openTestCheckout();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *section(const QString &title, QVBoxLayout **content, QLabel **titleLabel = nullptr);
    void confirmReset();
    void startMatchRefresh();
    void cancelMatchRefresh();
    void deviceProfileChanged();
    void forceSend(const QString &workflowId);
    void applyWorkflows();

    std::shared_ptr<AppStore> m_store;
    std::shared_ptr<const ExternalLinkService> m_links;
    AdminPresentation m_presentation;

    AdminItemList *m_systemInformation = nullptr;
    AdminItemList *m_skuLookup = nullptr;
    AdminComparisonTable *m_comparison = nullptr;
    AdminComponentsGroup *m_components = nullptr;
    QLabel *m_sellOnboardingTitle = nullptr;
    AdminItemList *m_sellOnboarding = nullptr;
    QWidget *m_clearSellOnboarding = nullptr;
    QVBoxLayout *m_workflowStack = nullptr;
    std::map<QString, AdminWorkflowRowWidget *> m_workflowRows;
    AdminItemList *m_dataStates = nullptr;
    AdminItemList *m_events = nullptr;
    QPointer<QMessageBox> m_confirmation;
    QSet<QString> m_forceSending; // workflows whose forced send is on its way

    std::optional<CancellationToken> m_matchToken;
    QString m_matchKey;
};

} // namespace velmorant::ui
