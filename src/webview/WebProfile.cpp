/*
 * Owns the process's one named web profile. It points the profile's storage and cache at the given
 * folders with persistent cookies, and keeps weak handles to the pages made on it so the
 * destructor can delete them before the profile.
 */
#include "webview/WebProfile.h"

#include "platform/AppPaths.h"

#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace velmorant::web {

WebProfile::WebProfile(const QString &storageFolder, const QString &cacheFolder, QObject *parent)
    : QObject(parent)
    , m_profile(new QWebEngineProfile(QLatin1String(name)))
{
    m_profile->setPersistentStoragePath(AppPaths::ensureFolder(storageFolder));
    m_profile->setCachePath(AppPaths::ensureFolder(cacheFolder));
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    // Every download is cancelled as soon as it is asked for.
    connect(m_profile, &QWebEngineProfile::downloadRequested, this,
        [](QWebEngineDownloadRequest *download) { download->cancel(); });
}

WebProfile::~WebProfile()
{
    // Pages go before the profile they use. A QPointer whose page is already gone gives null, and
    // deleting null does nothing.
    for (const QPointer<QWebEnginePage> &page : std::as_const(m_pages))
        delete page.data();
    delete m_profile;
}

std::unique_ptr<WebProfile> WebProfile::createDefault()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
        + QLatin1String(AppPaths::bundleIdentifier) + QStringLiteral("/WebEngine");
    return std::make_unique<WebProfile>(AppPaths::dataFolder() + QStringLiteral("/WebEngine"), cache);
}

void WebProfile::adopt(QWebEnginePage *page)
{
    // Dropping the handles of deleted pages keeps the list from growing with every adopted page.
    m_pages.removeAll(nullptr);
    m_pages.append(page);
}

} // namespace velmorant::web
