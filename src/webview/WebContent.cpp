#include "webview/WebContent.h"

#include "core/Clock.h"
#include "platform/FileOpener.h"
#include "webview/LiveChatWebView.h"
#include "webview/WebProfile.h"

namespace velmorant::web {

WebContent::WebContent(ui::LinkConfig links, std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock)
    : m_links(std::move(links))
    , m_opener(std::move(opener))
    , m_clock(std::move(clock))
{
}

WebContent::~WebContent() = default;

ui::WebContentViewFactory WebContent::factory()
{
    return [this](QWidget *parent) { return makeView(parent); };
}

ui::WebContentView *WebContent::makeView(QWidget *parent)
{
    if (!m_profile) {
        m_profile = WebProfile::createDefault();
        m_views = LiveChatWebView::factory(*m_profile, m_links, m_opener, m_clock);
    }
    return m_views(parent);
}

} // namespace velmorant::web
