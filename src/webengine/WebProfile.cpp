#include "webengine/WebProfile.h"

#include "webengine/LiveChatEngineView.h"

#include <QQuickWindow>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace velmorant::web {

namespace {

// The profile, its pages drawn in software by Qt Quick's software scene graph, which is chosen before
// the engine starts and its first view exists. A view drawn through the GPU would make Qt give its
// whole window a new native window (black until its first frame) and load the GL driver; a chat page
// needs neither, and the engine then draws without GL too.
QWebEngineProfile *makeSoftwareDrawnProfile()
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return new QWebEngineProfile(QLatin1String(WebProfile::name));
}

} // namespace

WebProfile::WebProfile(const WebEngineSettings &settings, QObject *parent)
    : QObject(parent)
    , m_profile(makeSoftwareDrawnProfile())
{
    m_profile->setPersistentStoragePath(settings.storageFolder);
    m_profile->setCachePath(settings.cacheFolder);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    // A failed load leaves the view blank: the screen's own notice says what went wrong.
    m_profile->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
        [](QWebEngineDownloadRequest *download) { download->cancel(); });
}

WebProfile::~WebProfile()
{
    for (const QPointer<QWebEnginePage> &page : std::as_const(m_pages))
        delete page.data();
    delete m_profile;
}

WebEngineView *WebProfile::makeView(QWidget *parent)
{
    return new LiveChatEngineView(*this, parent);
}

void WebProfile::adopt(QWebEnginePage *page)
{
    m_pages.removeAll(nullptr);
    m_pages.append(page);
}

} // namespace velmorant::web

// The module's entry (WebEngineModule.h); the application resolves it by name after loading.
extern "C" Q_DECL_EXPORT velmorant::web::WebEngine *velmorant_web_engine_2(
    const velmorant::web::WebEngineSettings &settings)
{
    return new velmorant::web::WebProfile(settings);
}
