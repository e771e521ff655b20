#pragma once

#include "ui/shared/LinkConfig.h"
#include "ui/shared/WebContentView.h"
#include "webview/LiveChatController.h"

#include <QPointer>

#include <memory>

class QWebEngineView;

namespace velmorant {
class Clock;
class FileOpener;
} // namespace velmorant

namespace velmorant::web {

class LiveChatPage;
class WebProfile;

// The live-chat and policy page: a web view on the shared profile, driven by LiveChatController.
// Every permission, download, protocol handler, full-screen, file-system and client-certificate
// request is refused, and so is any certificate error. Mouse and key presses on the page are
// noted, so only a navigation right after one can leave for the desktop.
class LiveChatWebView : public ui::WebContentView
{
    Q_OBJECT
public:
    LiveChatWebView(WebProfile &profile, WebNavigationRule rule, std::shared_ptr<FileOpener> opener,
        std::shared_ptr<const Clock> clock, QWidget *parent = nullptr,
        std::chrono::milliseconds timeout = LiveChatController::requestTimeout);
    ~LiveChatWebView() override;

    void setUrl(const QUrl &url) override;
    bool isLoading() const override;
    std::optional<QString> errorMessage() const override;

    QWebEngineView *webView() const { return m_view; }
    LiveChatController &controller() const { return *m_controller; }

    // Views on the profile that load the chat page and the storefront's pages in place.
    static ui::WebContentViewFactory factory(WebProfile &profile, const ui::LinkConfig &links,
        std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock);

private:
    QWebEngineView *m_view;
    QPointer<LiveChatPage> m_page; // deleted by the profile when it goes first
    std::unique_ptr<LiveChatController> m_controller;
};

} // namespace velmorant::web
