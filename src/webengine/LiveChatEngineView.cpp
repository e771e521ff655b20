#include "webengine/LiveChatEngineView.h"

#include "webengine/WebProfile.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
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
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWheelEvent>

#include <functional>
#include <optional>

namespace velmorant::web {

namespace {

// What the script below writes to the console. The page's scripts cannot reach that script; one that
// writes the same only scrolls the screen around the page.
QString unusedWheelMessage()
{
    return QStringLiteral("velmorant:unused-wheel");
}

// In a world of its own, apart from the page's scripts: tells of a wheel that nothing under the
// pointer could scroll (a page shorter than its view, or at its end) and the page did not take.
QWebEngineScript unusedWheelScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("velmorant-unused-wheel"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(QStringLiteral(R"(
(function () {
    function canScroll(element, dx, dy) {
        const root = element === document.scrollingElement;
        const style = getComputedStyle(element);
        const across = root ? style.overflowX !== 'hidden' : /auto|scroll|overlay/.test(style.overflowX);
        const down = root ? style.overflowY !== 'hidden' : /auto|scroll|overlay/.test(style.overflowY);
        if (dy > 0 && down && element.scrollTop + element.clientHeight < element.scrollHeight - 1) return true;
        if (dy < 0 && down && element.scrollTop > 0) return true;
        if (dx > 0 && across && element.scrollLeft + element.clientWidth < element.scrollWidth - 1) return true;
        if (dx < 0 && across && element.scrollLeft > 0) return true;
        return false;
    }
    addEventListener('wheel', function (event) {
        if (event.defaultPrevented) return;
        for (const node of event.composedPath()) {
            if (node instanceof Element && canScroll(node, event.deltaX, event.deltaY)) return;
        }
        const root = document.scrollingElement;
        if (root && canScroll(root, event.deltaX, event.deltaY)) return;
        console.info('%1');
    }, { passive: true });
})();
)")
                             .arg(unusedWheelMessage()));
    return script;
}

} // namespace

// The page: asks the events about every navigation and new window, refuses the rest.
class LiveChatPage : public QWebEnginePage
{
public:
    LiveChatPage(QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
        scripts().insert(unusedWheelScript());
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
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
                m_showsDocument = true;
            else if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                m_showsDocument = false;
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
    // Whether a document is shown: none before the first load ends, nor after a failed one.
    bool showsDocument() const { return m_showsDocument; }
    // Called when the shown document did not use a wheel turned over it.
    void setUnusedWheel(std::function<void()> unusedWheel) { m_unusedWheel = std::move(unusedWheel); }

protected:
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString &message, int line, const QString &source) override
    {
        if (message != unusedWheelMessage()) {
            QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
            return;
        }
        if (m_unusedWheel)
            m_unusedWheel();
    }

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
    std::function<void()> m_unusedWheel;
    bool m_showsDocument = false;
};

namespace {

// A wheel turned over the page, as the desktop delivered it.
struct Wheel
{
    QPointF globalPosition;
    QPoint pixelDelta;
    QPoint angleDelta;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers modifiers;
    Qt::ScrollPhase phase;
    bool inverted;
    Qt::MouseEventSource source;
    const QPointingDevice *device;
};

// Passes a wheel the page did not use up the view's parents as Qt passes a wheel no widget used: to
// each in turn until one uses it (the screen's scroll area), the window the last. The engine keeps
// every wheel, and Qt's own hand-back of an unused one goes nowhere for a view in widgets.
void passWheelUp(QWidget *view, const Wheel &wheel)
{
    for (QWidget *parent = view->parentWidget(); parent; parent = parent->parentWidget()) {
        QWheelEvent passed(parent->mapFromGlobal(wheel.globalPosition), wheel.globalPosition, wheel.pixelDelta,
            wheel.angleDelta, wheel.buttons, wheel.modifiers, wheel.phase, wheel.inverted, wheel.source, wheel.device);
        passed.ignore();
        QCoreApplication::sendEvent(parent, &passed);
        if (passed.isAccepted() || parent->isWindow() || parent->testAttribute(Qt::WA_NoMousePropagation))
            return;
    }
}

// Reports the owner's presses on the widget the engine draws the page in: the view's focus proxy,
// which the engine creates after the view and replaces when its renderer restarts. Wheels turned
// over it go to the screen the view stands in while no document shows, and otherwise once the
// document tells it did not use one.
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
        page->setUnusedWheel([this] {
            if (m_lastWheel)
                passWheelUp(m_view, *m_lastWheel);
        });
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
        case QEvent::Wheel:
            if (watched == m_watched && m_page) {
                const auto *wheel = static_cast<QWheelEvent *>(event);
                m_lastWheel = Wheel { wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                    wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                    wheel->pointingDevice() };
                if (!m_page->showsDocument()) {
                    passWheelUp(m_view, *m_lastWheel);
                    return true;
                }
            }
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
    std::optional<Wheel> m_lastWheel;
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
