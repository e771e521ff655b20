#include "webview/WebContent.h"

#include "core/Clock.h"
#include "platform/Error.h"
#include "platform/FileOpener.h"
#include "platform/Log.h"
#include "ui/shared/UnavailableWebContentView.h"
#include "webview/LiveChatController.h"
#include "webview/LiveChatWebView.h"
#include "webview/WebEngineLoader.h"

namespace velmorant::web {

namespace {

const Log &webContentLog()
{
    static const Log log("WebView");
    return log;
}

using ui::UnavailableWebContentView;

} // namespace

WebContent::WebContent(
    ui::LinkConfig links, std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock, QString modulePath)
    : m_links(std::move(links))
    , m_opener(std::move(opener))
    , m_clock(std::move(clock))
    , m_modulePath(std::move(modulePath))
{
}

WebContent::~WebContent() = default;

QString WebContent::moduleFailureText()
{
    return LiveChatController::failureText()
        + QStringLiteral(" Velmorant's web page component is missing or damaged; reinstalling Velmorant restores it.");
}

ui::WebContentViewFactory WebContent::factory()
{
    return [this](QWidget *parent) { return makeView(parent); };
}

ui::WebContentView *WebContent::makeView(QWidget *parent)
{
    if (!m_engine && !m_moduleFailure) {
        WebEngineSettings settings;
        try {
            settings = defaultWebEngineSettings();
        } catch (const Error &error) {
            webContentLog().error(QStringLiteral("The web profile's folders cannot be made: %1")
                                      .arg(Log::priv(error.localizedDescription())));
            return new UnavailableWebContentView(
                LiveChatController::failureText() + QLatin1Char(' ') + error.localizedDescription(), parent);
        }
        LoadedWebEngine loaded = loadWebEngine(m_modulePath, settings);
        if (!loaded.engine) {
            webContentLog().error(QStringLiteral("The web-engine module cannot be loaded: %1").arg(loaded.failure));
            m_moduleFailure = moduleFailureText();
        } else {
            webContentLog().info(QStringLiteral("The web-engine module is loaded: %1").arg(loaded.timing));
            m_engine = std::move(loaded.engine);
            m_views = LiveChatWebView::factory(*m_engine, m_links, m_opener, m_clock);
        }
    }
    if (m_moduleFailure)
        return new UnavailableWebContentView(*m_moduleFailure, parent);
    return m_views(parent);
}

} // namespace velmorant::web
