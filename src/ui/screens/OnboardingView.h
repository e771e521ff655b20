#pragma once

#include "platform/CancellationToken.h"
#include "ui/screens/OnboardingPresentation.h"
#include "ui/shared/CoalescedCall.h"
#include "ui/shared/WebContentView.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class BusyIndicator;
class CardButton;
class GlassPanel;
class SceneStorage;
class SellOnboardingFlowView;
class StateMessage;
class SymbolTextLabel;
class ToggleSwitch;
class WindowFunctions;

// The privacy policy inside the window: a dimmed backdrop over the whole window with a card
// holding the page. A click on the backdrop or the close button closes it; one on the card not.
class PrivacyPolicyPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cardWidth = 640;
    static constexpr int cardHeight = 560;

    PrivacyPolicyPanel(WebContentView *view, QWidget *window);

    QWidget *card() const { return m_card; }
    WebContentView *webView() const { return m_view; }
    void setErrorMessage(const std::optional<QString> &message);

Q_SIGNALS:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();
    QRect cardRect() const;

    QWidget *m_card;
    WebContentView *m_view;
    StateMessage *m_failure;
};

// The first-run page: the buying or selling path, what it sets up, the consent switches, the
// privacy-policy agreement and the finish button; the trade-in questionnaire in its place while
// a draft is saved.
class OnboardingView : public QWidget
{
    Q_OBJECT
public:
    OnboardingView(std::shared_ptr<AppStore> store, SceneStorage &sceneStorage, WindowFunctions *windows,
        WebContentViewFactory webContent, QUrl privacyPolicyURL, QWidget *parent = nullptr);
    ~OnboardingView() override;

    void refresh();
    const OnboardingViewState &state() const { return m_state; }
    const OnboardingPresentation &presentation() const { return m_presentation; }
    PrivacyPolicyPanel *privacyPolicyPanel() const { return m_panel; }
    const std::optional<QString> &privacyPolicyErrorMessage() const { return m_privacyPolicyErrorMessage; }

    void selectPath(OnboardingPath path);
    void openPrivacyPolicy();
    void closePrivacyPolicy();
    // The end of a completion this page started, when the page is still there.
    void completionFinished(OnboardingPath path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void scheduleRefresh();
    QScrollArea *buildSetup();
    QWidget *buildSection();
    ToggleSwitch *addSwitch(QLayout *column, const QString &text, bool checked);
    QLabel *addExplanation(QLayout *column, const QString &text);
    void setWantsAnalytics(bool wanted);
    void returnToSetup();
    void finishSetup();
    void webViewStateChanged();

    std::shared_ptr<AppStore> m_store;
    WindowFunctions *m_windows;
    WebContentViewFactory m_webContent;
    QUrl m_privacyPolicyURL;
    OnboardingViewState m_state;
    OnboardingPresentation m_presentation;
    bool m_isPrivacyPolicyLoading = false;
    std::optional<QString> m_privacyPolicyErrorMessage;
    bool m_resumeStarted = false;
    // The resume of a saved draft: once per page, cancelled when the page goes away.
    TaskSlot m_resumeTask;
    CoalescedCall m_refreshCall { this, [this] { refresh(); } };

    QStackedWidget *m_stack = nullptr;
    QScrollArea *m_setup = nullptr;
    QLabel *m_setupTitle = nullptr;
    SellOnboardingFlowView *m_flow = nullptr;
    QButtonGroup *m_cards = nullptr;
    CardButton *m_purchasedCard = nullptr;
    CardButton *m_sellingCard = nullptr;
    QLabel *m_purchasedSymbol = nullptr;
    QLabel *m_sellingSymbol = nullptr;
    GlassPanel *m_section = nullptr;
    QLabel *m_modeText = nullptr;
    std::vector<SymbolTextLabel *> m_recommendations;
    ToggleSwitch *m_notifications = nullptr;
    QLabel *m_notificationExplanation = nullptr;
    ToggleSwitch *m_launchAtLogin = nullptr;
    ToggleSwitch *m_analytics = nullptr;
    ToggleSwitch *m_adsMeasurement = nullptr;
    QCheckBox *m_agreement = nullptr;
    SymbolTextLabel *m_error = nullptr;
    QPushButton *m_finish = nullptr;
    BusyIndicator *m_progress = nullptr;
    QPointer<PrivacyPolicyPanel> m_panel;
};

} // namespace velmorant::ui
