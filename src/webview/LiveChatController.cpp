#include "webview/LiveChatController.h"

#include "core/Clock.h"
#include "platform/FileOpener.h"

namespace velmorant::web {

QString LiveChatController::failureText()
{
    return QStringLiteral("Content could not load in this window.");
}

LiveChatController::LiveChatController(WebPageDriver &page, WebNavigationRule rule, std::shared_ptr<FileOpener> opener,
    std::shared_ptr<const Clock> clock, std::chrono::milliseconds timeout, QObject *parent)
    : QObject(parent)
    , m_page(page)
    , m_rule(std::move(rule))
    , m_opener(std::move(opener))
    , m_clock(std::move(clock))
{
    m_timeout.setSingleShot(true);
    m_timeout.setInterval(timeout);
    connect(&m_timeout, &QTimer::timeout, this, &LiveChatController::timedOut);
}

void LiveChatController::setState(bool loading, std::optional<QString> error)
{
    m_isLoading = loading;
    m_errorMessage = std::move(error);
    Q_EMIT loadStateChanged();
}

void LiveChatController::setUrl(const QUrl &url)
{
    // Compared with what was handed in, not with the page's address, which redirects change.
    if (m_loadedURL == url)
        return;
    m_loadedURL = url;
    if (url.isEmpty() || !m_rule.loadsInPlace(url)) {
        m_timeout.stop();
        setState(false, failureText());
        return;
    }
    m_page.load(url);
}

void LiveChatController::noteUserInput()
{
    m_lastInput = m_clock->uptime();
}

bool LiveChatController::followsInput() const
{
    using Seconds = std::chrono::duration<double>;
    return m_lastInput && m_clock->uptime() - *m_lastInput <= Seconds(inputWindow).count();
}

bool LiveChatController::acceptNavigation(const WebNavigation &requested)
{
    WebNavigation navigation = requested;
    navigation.userInitiated = requested.userInitiated && followsInput();
    switch (m_rule.decide(navigation)) {
    case WebNavigationDecision::loadInPlace:
        return true;
    case WebNavigationDecision::openOutside:
        m_opener->open(navigation.url);
        break;
    case WebNavigationDecision::drop:
        break;
    }
    return false;
}

void LiveChatController::handleNewWindow(const QUrl &url, bool userInitiated)
{
    switch (m_rule.decide(WebNavigation { url, true, userInitiated && followsInput() })) {
    case WebNavigationDecision::loadInPlace:
        m_page.load(url);
        break;
    case WebNavigationDecision::openOutside:
        m_opener->open(url);
        break;
    case WebNavigationDecision::drop:
        break;
    }
}

void LiveChatController::handleLoading(WebLoadStatus status, const QUrl &url)
{
    // An address this view never loads: a navigation refused here, or one the engine ended without
    // asking (a script's mailto:). It is no failure of the page, and its end ends the loading.
    const bool refused = !m_rule.loadsInPlace(url);
    switch (status) {
    case WebLoadStatus::started:
        m_timeout.start();
        setState(true, std::nullopt);
        break;
    case WebLoadStatus::succeeded:
        m_timeout.stop();
        m_showsPage = true;
        setState(false, std::nullopt);
        break;
    case WebLoadStatus::failed:
        m_timeout.stop();
        // The engine shows an empty page after a failure of its own (its error pages are off).
        m_showsPage = m_showsPage && refused;
        setState(false, refused ? std::nullopt : std::optional(failureText()));
        break;
    case WebLoadStatus::stopped:
        // Replaced by a newer navigation: nothing changes, unless it was refused.
        m_timeout.stop();
        if (refused)
            setState(false, m_errorMessage);
        break;
    }
}

void LiveChatController::timedOut()
{
    m_page.stop();
    setState(false, failureText());
}

} // namespace velmorant::web
