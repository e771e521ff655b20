#include "webengine/LiveChatEngineView.h"

#include "webengine/WebProfile.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineClientCertificateSelection>
#include <QWebEngineFileSystemAccessRequest>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineRegisterProtocolHandlerRequest>
#include <QWebEngineSettings>

namespace velmorant::web {

// The page: asks the events about every navigation and new window, refuses the rest.
class LiveChatPage : public QWebEnginePage
{
public:
    LiveChatPage(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
        QWebEngineSettings *pageSettings = settings();
        pageSettings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        pageSettings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);

        connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
            setFeaturePermission(origin, feature, PermissionDeniedByUser);
        });
        connect(this, &QWebEnginePage::fullScreenRequested, this,
            [](QWebEngineFullScreenRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::registerProtocolHandlerRequested, this,
            [](QWebEngineRegisterProtocolHandlerRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::fileSystemAccessRequested, this,
            [](QWebEngineFileSystemAccessRequest request) { request.reject(); });
        connect(this, &QWebEnginePage::selectClientCertificate, this,
            [](QWebEngineClientCertificateSelection selection) { selection.selectNone(); });
        connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError &error) {
            QWebEngineCertificateError refused = error;
            refused.rejectCertificate();
        });
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
            if (m_events)
                m_events->handleNewWindow(request.requestedUrl(), request.isUserInitiated());
        });
        connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (!m_events)
                return;
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                m_events->handleLoading(WebLoadStatus::started, info.url());
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                m_events->handleLoading(WebLoadStatus::succeeded, info.url());
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                m_events->handleLoading(WebLoadStatus::failed, info.url());
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                m_events->handleLoading(WebLoadStatus::stopped, info.url());
                break;
            }
        });
    }

    void setEvents(WebPageEvents *events) { m_events = events; }
    WebPageEvents *events() const { return m_events; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!m_events)
            return false;
        return m_events->acceptNavigation(
            WebNavigation { url, isMainFrame, type == QWebEnginePage::NavigationTypeLinkClicked });
    }

    // New windows never open: newWindowRequested has already loaded the address here or sent it on.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    WebPageEvents *m_events = nullptr;
};

namespace {

// Reports the owner's presses on the widget the engine draws the page in: the view's focus proxy,
// which the engine creates after the view and replaces when its renderer restarts.
class InputWatcher : public QObject
{
public:
    InputWatcher(QWebEngineView *view, LiveChatPage *page)
        : QObject(view)
        , m_view(view)
        , m_page(page)
    {
        view->installEventFilter(this);
        watchFocusProxy();
    }

    void watchFocusProxy()
    {
        QWidget *proxy = m_view->focusProxy();
        if (proxy && proxy != m_watched) {
            proxy->installEventFilter(this);
            m_watched = proxy;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // The proxy is set once the child is in place.
            if (watched == m_view)
                QTimer::singleShot(0, this, [this] { watchFocusProxy(); });
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (watched == m_watched && m_page && m_page->events())
                m_page->events()->noteUserInput();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWebEngineView *m_view;
    QPointer<LiveChatPage> m_page;
    QPointer<QWidget> m_watched;
};

} // namespace

LiveChatEngineView::LiveChatEngineView(WebProfile &profile, QWidget *parent)
    : QWebEngineView(parent)
    , m_page(new LiveChatPage(profile.profile(), this))
{
    profile.adopt(m_page);
    setPage(m_page);
    new InputWatcher(this, m_page);
}

void LiveChatEngineView::setEvents(WebPageEvents *events)
{
    if (m_page)
        m_page->setEvents(events);
}

void LiveChatEngineView::setBackgroundColour(const QColor &colour)
{
    if (m_page)
        m_page->setBackgroundColor(colour);
}

void LiveChatEngineView::load(const QUrl &url)
{
    if (m_page)
        m_page->load(url);
}

void LiveChatEngineView::stop()
{
    if (m_page)
        m_page->triggerAction(QWebEnginePage::Stop);
}

void LiveChatEngineView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    const QList<QWebEnginePage::WebAction> kept = { QWebEnginePage::Back, QWebEnginePage::Forward,
        QWebEnginePage::Reload, QWebEnginePage::Undo, QWebEnginePage::Redo, QWebEnginePage::Cut, QWebEnginePage::Copy,
        QWebEnginePage::Paste, QWebEnginePage::PasteAndMatchStyle, QWebEnginePage::SelectAll };
    QList<QAction *> allowed;
    for (QWebEnginePage::WebAction action : kept)
        allowed.append(pageAction(action));
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator() && !allowed.contains(action))
            menu->removeAction(action);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->actions().isEmpty())
        delete menu;
    else
        menu->popup(event->globalPos());
}

} // namespace velmorant::web
