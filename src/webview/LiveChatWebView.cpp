/*
 * Puts an engine-made page view inside a content view and drives it through a LiveChatController,
 * which the page reports its navigations, loads and input to. Each controller state change first
 * recolours the page's background, then reaches the view's own listeners. The factory builds the
 * navigation rule once and gives a copy to every view it makes.
 */
#include "webview/LiveChatWebView.h"

#include "BuildConfig.h"
#include "platform/FileOpener.h"
#include "ui/shared/Colours.h"

#include <QEvent>
#include <QVBoxLayout>

namespace velmorant::web {

LiveChatWebView::LiveChatWebView(WebEngine &engine, WebNavigationRule rule, std::shared_ptr<FileOpener> opener,
    std::shared_ptr<const Clock> clock, QWidget *parent, std::chrono::milliseconds timeout)
    : ui::WebContentView(parent)
    , m_page(engine.makeView(this))
{
    m_controller
        = std::make_unique<LiveChatController>(*m_page, std::move(rule), std::move(opener), std::move(clock), timeout);
    m_page->setEvents(m_controller.get());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_page->widget());
    // Qt runs these slots in connection order, so the background is already updated when listeners
    // hear the new state.
    connect(m_controller.get(), &LiveChatController::loadStateChanged, this, &LiveChatWebView::showBackground);
    connect(m_controller.get(), &LiveChatController::loadStateChanged, this, &WebContentView::loadStateChanged);
    // No load has succeeded yet, so this paints the palette's glass colour.
    showBackground();
}

LiveChatWebView::~LiveChatWebView()
{
    // The engine's widget, a child, outlives the controller by a moment.
    m_page->setEvents(nullptr);
}

void LiveChatWebView::changeEvent(QEvent *event)
{
    ui::WebContentView::changeEvent(event);
    // The glass colour comes from the palette, so a palette change must repaint it.
    if (event->type() == QEvent::PaletteChange)
        showBackground();
}

void LiveChatWebView::showBackground()
{
    // A shown page paints as it will: white where it sets no background, as the engine has it.
    m_page->setBackgroundColour(m_controller->showsPage() ? QColor(Qt::white) : ui::glassColour(palette()));
}

void LiveChatWebView::setUrl(const QUrl &url)
{
    m_controller->setUrl(url);
}

bool LiveChatWebView::isLoading() const
{
    return m_controller->isLoading();
}

std::optional<QString> LiveChatWebView::errorMessage() const
{
    return m_controller->errorMessage();
}

ui::WebContentViewFactory LiveChatWebView::factory(WebEngine &engine, const ui::LinkConfig &links,
    std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock)
{
    const WebNavigationRule rule
        = WebNavigationRule::forPages({ links.liveChatURL, links.storefrontOrigin }, BuildConfig::testHooks);
    // The engine is captured by reference and must outlive the factory and every view it makes.
    return [&engine, rule, opener, clock](QWidget *parent) -> ui::WebContentView * {
        return new LiveChatWebView(engine, rule, opener, clock, parent);
    };
}

} // namespace velmorant::web
