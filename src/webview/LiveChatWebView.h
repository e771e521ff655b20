#pragma once

#include "ui/shared/LinkConfig.h"
#include "ui/shared/WebContentView.h"
#include "webview/LiveChatController.h"
#include "webview/WebEngineModule.h"

#include <memory>

namespace velmorant {
class Clock;
class FileOpener;
} // namespace velmorant

namespace velmorant::web {

// The live-chat and policy page: a view of the web-engine module on its profile, driven by
// LiveChatController. The module's view refuses every permission, download, protocol handler,
// full-screen, file-system and client-certificate request and any certificate error, and reports
// the owner's presses, so only a navigation right after one can leave for the desktop. Until a page
// shows, the view shows the colour of the card around it, in the palette it is in.
class LiveChatWebView : public ui::WebContentView
{
    Q_OBJECT
public:
    LiveChatWebView(WebEngine &engine, WebNavigationRule rule, std::shared_ptr<FileOpener> opener,
        std::shared_ptr<const Clock> clock, QWidget *parent = nullptr,
        std::chrono::milliseconds timeout = LiveChatController::requestTimeout);
    ~LiveChatWebView() override;

    void setUrl(const QUrl &url) override;
    bool isLoading() const override;
    std::optional<QString> errorMessage() const override;

    // The engine's widget the page is drawn in.
    QWidget *pageWidget() const { return m_page->widget(); }
    LiveChatController &controller() const { return *m_controller; }

    // Views on the engine's profile that load the chat page and the storefront's pages in place.
    static ui::WebContentViewFactory factory(WebEngine &engine, const ui::LinkConfig &links,
        std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock);

protected:
    void changeEvent(QEvent *event) override;

private:
    void showBackground();

    WebEngineView *m_page; // a child widget
    std::unique_ptr<LiveChatController> m_controller;
};

} // namespace velmorant::web
