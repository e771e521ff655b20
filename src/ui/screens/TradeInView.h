#pragma once

#include "ui/screens/TradeInPresentation.h"
#include "ui/shared/CoalescedCall.h"
#include "ui/shared/DashboardScreenContext.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QToolButton;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class DataStateBanner;
class ExternalLinkService;
class InstantQuoteUnavailableBanner;
class OfflineCacheNotice;
class SceneStorage;
class ScreenScrollView;
class SellAssessmentNotice;
class SellOnboardingSummaryView;
class SlidingPanelSlot;
class StateMessage;
class TradeInEstimatePanel;
class TradeInIdentifiersPanel;
class TradeInLockCheckPanel;
class TradeInPreparationPanel;

// The trade-in section: the quote (or the banner standing in for it), pricing warnings, the
// hand-over checklist, identifiers and lock check, with the completed questionnaire's "My Mac"
// summary beside them and its toggle in the dashboard's toolbar. Follows the store; acts through
// it and links.
class TradeInView : public QWidget, public DashboardToolbarItemProvider
{
    Q_OBJECT
public:
    static constexpr const char *summaryPresentedKey = "VelmorantTradeInSummaryPresented";

    // Without scene storage the summary flag starts true and is not kept.
    TradeInView(std::shared_ptr<AppStore> store, SceneStorage *sceneStorage,
        std::shared_ptr<const ExternalLinkService> links, QWidget *parent = nullptr);
    ~TradeInView() override;

    void refresh();
    QWidget *takeToolbarItem() override;

    // Records the checkout event, then opens checkout with this computer's match and answers.
    void startCheckout(const QString &entryPoint);
    // Reopens the completed questionnaire; the dashboard may take this screen away at once.
    void startQuoteEdit();

    // Shows or hides the summary and keeps the choice in the scene storage.
    void setSummaryPresented(bool presented);
    bool isSummaryPresented() const { return m_summaryPresented; }
    // Whether the summary is, or is becoming, shown.
    bool isSummaryShown() const { return m_summaryShown; }

    ScreenScrollView *mainColumn() const { return m_main; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRefresh();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildLowerPanels(QWidget *parent);
    QWidget *buildSummary();
    void showSummary(bool shown, bool animated);

    std::shared_ptr<AppStore> m_store;
    SceneStorage *m_sceneStorage;
    std::shared_ptr<const ExternalLinkService> m_links;
    CoalescedCall m_refreshCall { this, [this] { refresh(); } };
    bool m_summaryPresented = true;
    bool m_summaryShown = false;
    bool m_lastPresented = true;

    ScreenScrollView *m_main = nullptr;
    QLabel *m_deviceName = nullptr;
    InstantQuoteUnavailableBanner *m_banner = nullptr;
    TradeInEstimatePanel *m_estimate = nullptr;
    SellAssessmentNotice *m_assessment = nullptr;
    DataStateBanner *m_stateBanner = nullptr;
    std::vector<StateMessage *> m_warnings;
    TradeInPreparationPanel *m_preparation = nullptr;
    TradeInIdentifiersPanel *m_identifiers = nullptr;
    TradeInLockCheckPanel *m_lockCheck = nullptr;
    OfflineCacheNotice *m_offlineNotice = nullptr;

    SlidingPanelSlot *m_summarySlot = nullptr;
    SellOnboardingSummaryView *m_summary = nullptr;
    QPushButton *m_editButton = nullptr;
    // Held here until the dashboard takes it into its toolbar.
    std::unique_ptr<QToolButton> m_ownedToggle;
    QPointer<QToolButton> m_toggle;
};

} // namespace velmorant::ui
