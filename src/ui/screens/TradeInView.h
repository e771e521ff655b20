#pragma once

#include "ui/dashboard/DashboardScreens.h"
#include "ui/screens/TradeInPresentation.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;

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
class StateMessage;
class TradeInEstimatePanel;
class TradeInIdentifiersPanel;
class TradeInLockCheckPanel;
class TradeInPreparationPanel;

// The trade-in section: the quote (or the banner standing in for it), pricing warnings, the
// hand-over checklist, identifiers and lock check. Follows the store; acts through it and links.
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

    ScreenScrollView *mainColumn() const { return m_main; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRefresh();
    QWidget *buildHeader(QWidget *parent);
    QWidget *buildLowerPanels(QWidget *parent);

    std::shared_ptr<AppStore> m_store;
    SceneStorage *m_sceneStorage;
    std::shared_ptr<const ExternalLinkService> m_links;
    bool m_refreshPending = false;

    ScreenScrollView *m_main = nullptr;
    QLabel *m_deviceName = nullptr;
    InstantQuoteUnavailableBanner *m_banner = nullptr;
    TradeInEstimatePanel *m_estimate = nullptr;
    DataStateBanner *m_stateBanner = nullptr;
    std::vector<StateMessage *> m_warnings;
    TradeInPreparationPanel *m_preparation = nullptr;
    TradeInIdentifiersPanel *m_identifiers = nullptr;
    TradeInLockCheckPanel *m_lockCheck = nullptr;
    OfflineCacheNotice *m_offlineNotice = nullptr;
};

} // namespace velmorant::ui
