#pragma once

#include "ui/screens/ScreenWidgets.h"
#include "ui/screens/SupportPresentation.h"
#include "ui/shared/WebContentView.h"

#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class BusyIndicator;
class CopyableInfoRow;
class ExternalLinkService;
class GlassPanel;
class InfoRow;
class StateMessage;
class SupportOpeningHoursPanel;

// The support section: opening hours and the live chat on the left; the device reference, the
// contacts and the helpful links in a 280-wide column on the right. Reads the store, opens
// outside addresses, changes nothing.
class SupportView : public ScreenScrollView
{
    Q_OBJECT
public:
    static constexpr int rightColumnWidth = 280;
    static constexpr int minimumChatHeight = 600;

    SupportView(std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links,
        const WebContentViewFactory &webContent, QWidget *parent = nullptr);
    ~SupportView() override;

    void refresh() override;

    const SupportChatState &chatState() const { return m_chatState; }
    WebContentView *chatView() const { return m_chatView; }
    // The largest height either column has needed so far; both columns are at least this high.
    int supportColumnHeight() const { return m_supportColumnHeight; }

    // The live chat in the default browser, when its address is a web address.
    void openLiveChatInBrowser();
    // A new message to support with the subject and body of this moment.
    void openSupportEmail();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    GlassPanel *buildLiveChat(const WebContentViewFactory &webContent, QWidget *parent);
    GlassPanel *buildDeviceReference(QWidget *parent);
    GlassPanel *buildContact(QWidget *parent);
    GlassPanel *buildHelpfulLinks(QWidget *parent);
    void chatLoadStateChanged();
    void applyChatState();
    void scheduleColumnHeight();
    void updateColumnHeight();

    std::shared_ptr<AppStore> m_store;
    std::shared_ptr<const ExternalLinkService> m_links;
    SupportChatState m_chatState;
    int m_supportColumnHeight = 0;
    bool m_columnHeightPending = false;

    QWidget *m_leftColumn = nullptr;
    QWidget *m_rightColumn = nullptr;
    SupportOpeningHoursPanel *m_openingHours = nullptr;
    BusyIndicator *m_chatSpinner = nullptr;
    WebContentView *m_chatView = nullptr;
    QWidget *m_chatFallback = nullptr;
    StateMessage *m_chatMessage = nullptr;
    std::vector<CopyableInfoRow *> m_referenceRows; // Serial, Model, Order
    InfoRow *m_coverageRow = nullptr;
};

} // namespace velmorant::ui
