#include "webview/WebContent.h"

#include "platform/FileOpener.h"
#include "webview/LiveChatWebView.h"
#include "webview/WebProfile.h"

namespace velmorant::web {

WebContent::WebContent(ui::LinkConfig links, std::shared_ptr<FileOpener> opener)
    : m_links(std::move(links))
    , m_opener(std::move(opener))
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
        m_views = LiveChatWebView::factory(*m_profile, m_links, m_opener);
    }
    return m_views(parent);
}

} // namespace velmorant::web
