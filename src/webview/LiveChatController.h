#pragma once

#include "webview/WebEngineModule.h"
#include "webview/WebNavigationRule.h"

#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

namespace velmorant {
class Clock;
class FileOpener;
} // namespace velmorant

namespace velmorant::web {

// The live-chat view's logic over its page: loads the address handed in (not again while it stays
// the same), follows the page's loading into a loading flag and a failure text, applies the
// navigation rule and gives up on a load after the time-out. A navigation counts as the owner's
// only when the engine calls it a click and the owner pressed a key or button in the view within
// the input window before it: the engine reports a script's navigation and a script's click() as
// link clicks too.
class LiveChatController : public QObject, public WebPageEvents
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds requestTimeout { 30'000 };
    static constexpr std::chrono::milliseconds inputWindow { 1000 };
    static QString failureText(); // "Content could not load in this window."

    LiveChatController(WebPageDriver &page, WebNavigationRule rule, std::shared_ptr<FileOpener> opener,
        std::shared_ptr<const Clock> clock, std::chrono::milliseconds timeout = requestTimeout,
        QObject *parent = nullptr);

    // The owner's address on every redraw; only a new one loads.
    void setUrl(const QUrl &url);

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    // A page shows: from a successful load until a load fails. A newer load, a stop, a refused
    // navigation or an address that loads nothing leave the page that shows in place.
    bool showsPage() const { return m_showsPage; }

    // From the view: the owner pressed a mouse button or a key in it.
    void noteUserInput() override;
    // From the page: whether a navigation may go ahead (an outside click is handed to the desktop).
    // Its userInitiated is the engine's word, which counts only just after the owner's input.
    bool acceptNavigation(const WebNavigation &navigation) override;
    // From the page: a link or script asking for a new window; loads in this view or goes outside.
    void handleNewWindow(const QUrl &url, bool userInitiated) override;
    // From the page: a main-frame load's progress.
    void handleLoading(WebLoadStatus status, const QUrl &url) override;

Q_SIGNALS:
    // isLoading or errorMessage was written.
    void loadStateChanged();

private:
    void setState(bool loading, std::optional<QString> error);
    void timedOut();
    bool followsInput() const;

    WebPageDriver &m_page;
    WebNavigationRule m_rule;
    std::shared_ptr<FileOpener> m_opener;
    std::shared_ptr<const Clock> m_clock;
    std::optional<double> m_lastInput; // on the clock's continuous time
    QTimer m_timeout;
    std::optional<QUrl> m_loadedURL;
    bool m_isLoading = false;
    bool m_showsPage = false;
    std::optional<QString> m_errorMessage;
};

} // namespace velmorant::web
