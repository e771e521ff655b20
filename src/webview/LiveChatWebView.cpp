#include "webview/LiveChatWebView.h"

#include "BuildConfig.h"
#include "platform/FileOpener.h"
#include "webview/WebProfile.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>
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
#include <QWebEngineView>

namespace velmorant::web {

// The page: asks the controller about every navigation and new window, refuses the rest.
class LiveChatPage : public QWebEnginePage, public WebPageDriver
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
            if (m_controller)
                m_controller->handleNewWindow(request.requestedUrl(), request.isUserInitiated());
        });
        connect(this, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (!m_controller)
                return;
            switch (info.status()) {
            case QWebEngineLoadingInfo::LoadStartedStatus:
                m_controller->handleLoading(WebLoadStatus::started, info.url());
                break;
            case QWebEngineLoadingInfo::LoadSucceededStatus:
                m_controller->handleLoading(WebLoadStatus::succeeded, info.url());
                break;
            case QWebEngineLoadingInfo::LoadFailedStatus:
                m_controller->handleLoading(WebLoadStatus::failed, info.url());
                break;
            case QWebEngineLoadingInfo::LoadStoppedStatus:
                m_controller->handleLoading(WebLoadStatus::stopped, info.url());
                break;
            }
        });
    }

    void setController(LiveChatController *controller) { m_controller = controller; }

    void load(const QUrl &url) override { QWebEnginePage::load(url); }
    void stop() override { triggerAction(QWebEnginePage::Stop); }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (!m_controller)
            return false;
        return m_controller->acceptNavigation(
            WebNavigation { url, isMainFrame, type == QWebEnginePage::NavigationTypeLinkClicked });
    }

    // New windows never open: newWindowRequested has already loaded the address here or sent it on.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    LiveChatController *m_controller = nullptr;
};

namespace {

// Notes the owner's presses on the widget the engine draws the page in: the view's focus proxy,
// which the engine creates after the view and replaces when its renderer restarts.
class InputWatcher : public QObject
{
public:
    InputWatcher(QWebEngineView *view, LiveChatController *controller)
        : QObject(view)
        , m_view(view)
        , m_controller(controller)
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
            if (watched == m_watched && m_controller)
                m_controller->noteUserInput();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWebEngineView *m_view;
    QPointer<LiveChatController> m_controller;
    QPointer<QWidget> m_watched;
};

// The view: its context menu keeps editing, back, forward and reload only.
class RestrictedWebView : public QWebEngineView
{
public:
    using QWebEngineView::QWebEngineView;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        QMenu *menu = createStandardContextMenu();
        const QList<QWebEnginePage::WebAction> kept
            = { QWebEnginePage::Back, QWebEnginePage::Forward, QWebEnginePage::Reload, QWebEnginePage::Undo,
                  QWebEnginePage::Redo, QWebEnginePage::Cut, QWebEnginePage::Copy, QWebEnginePage::Paste,
                  QWebEnginePage::PasteAndMatchStyle, QWebEnginePage::SelectAll };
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
};

} // namespace

LiveChatWebView::LiveChatWebView(WebProfile &profile, WebNavigationRule rule, std::shared_ptr<FileOpener> opener,
    std::shared_ptr<const Clock> clock, QWidget *parent, std::chrono::milliseconds timeout)
    : ui::WebContentView(parent)
    , m_view(new RestrictedWebView(this))
    , m_page(new LiveChatPage(profile.profile(), m_view))
{
    profile.adopt(m_page);
    m_controller
        = std::make_unique<LiveChatController>(*m_page, std::move(rule), std::move(opener), std::move(clock), timeout);
    m_page->setController(m_controller.get());
    m_view->setPage(m_page);
    new InputWatcher(m_view, m_controller.get());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    connect(m_controller.get(), &LiveChatController::loadStateChanged, this, &WebContentView::loadStateChanged);
}

LiveChatWebView::~LiveChatWebView()
{
    if (m_page)
        m_page->setController(nullptr);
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

ui::WebContentViewFactory LiveChatWebView::factory(WebProfile &profile, const ui::LinkConfig &links,
    std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock)
{
    const WebNavigationRule rule
        = WebNavigationRule::forPages({ links.liveChatURL, links.storefrontOrigin }, BuildConfig::testHooks);
    return [&profile, rule, opener, clock](QWidget *parent) -> ui::WebContentView * {
        return new LiveChatWebView(profile, rule, opener, clock, parent);
    };
}

} // namespace velmorant::web
