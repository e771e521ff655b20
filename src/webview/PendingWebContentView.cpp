/*
 * Holds a page's place until the engine's view exists: it keeps the last address and any failure
 * text and answers from them, and once attach gives it a view, forwards every call and that view's
 * loadStateChanged to it. Only the first of attach and fail takes effect.
 */
#include "webview/PendingWebContentView.h"

#include <QVBoxLayout>

namespace velmorant::web {

PendingWebContentView::PendingWebContentView(QWidget *parent)
    : ui::WebContentView(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void PendingWebContentView::setUrl(const QUrl &url)
{
    if (m_view) {
        m_view->setUrl(url);
        return;
    }
    // Only the first address turns the state from idle to loading, so only it is signalled.
    const bool first = !m_url;
    m_url = url;
    if (first)
        Q_EMIT loadStateChanged();
}

bool PendingWebContentView::isLoading() const
{
    if (m_view)
        return m_view->isLoading();
    return m_url && !m_failure;
}

std::optional<QString> PendingWebContentView::errorMessage() const
{
    if (m_view)
        return m_view->errorMessage();
    return m_url ? m_failure : std::nullopt;
}

void PendingWebContentView::attach(ui::WebContentView *view)
{
    if (m_view || m_failure) {
        delete view;
        return;
    }
    m_view = view;
    m_layout->addWidget(view);
    connect(view, &ui::WebContentView::loadStateChanged, this, &ui::WebContentView::loadStateChanged);
    if (m_url)
        view->setUrl(*m_url);
}

void PendingWebContentView::fail(const QString &failure)
{
    if (m_view || m_failure)
        return;
    m_failure = failure;
    if (m_url)
        Q_EMIT loadStateChanged();
}

} // namespace velmorant::web
