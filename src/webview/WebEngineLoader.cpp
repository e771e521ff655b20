#include "webview/WebEngineLoader.h"

#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QStandardPaths>
#include <QSurfaceFormat>

#include <dlfcn.h>

// Exported by QtGui for the engine's start-up; its header is private.
void qt_gl_set_global_share_context(QOpenGLContext *context);

namespace velmorant::web {

QString installedWebEngineModulePath()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return program.isEmpty() ? QString() : webEngineModulePathFor(program);
}

QString webEngineModulePathFor(const QString &programPath)
{
    return QDir::cleanPath(
        QFileInfo(programPath).absolutePath() + QLatin1Char('/') + QStringLiteral(VELMORANT_WEBENGINE_MODULE));
}

WebEngineSettings defaultWebEngineSettings()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/')
        + QLatin1String(AppPaths::bundleIdentifier) + QStringLiteral("/WebEngine");
    return webEngineSettings(AppPaths::dataFolder() + QStringLiteral("/WebEngine"), cache);
}

WebEngineSettings webEngineSettings(const QString &storageFolder, const QString &cacheFolder)
{
    return WebEngineSettings { AppPaths::ensureFolder(storageFolder), AppPaths::ensureFolder(cacheFolder) };
}

void ensureSharedGLContext()
{
    if (QOpenGLContext::globalShareContext() || !qGuiApp)
        return;
    // As the engine makes its own when GL sharing is on at launch: created even where no GL driver
    // answers, since the engine asks for the context's format either way. Owned by the application,
    // so it outlives the engine's pages; the global is cleared when it goes.
    auto *context = new QOpenGLContext(qGuiApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    QObject::connect(context, &QObject::destroyed, [] { qt_gl_set_global_share_context(nullptr); });
}

void keepEngineDefaultsInAppFolder()
{
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(QLatin1String(AppPaths::bundleIdentifier));
}

MappedWebEngineModule mapWebEngineModule(const QString &modulePath)
{
    if (!QDir::isAbsolutePath(modulePath))
        return { nullptr, QStringLiteral("no absolute path to the web-engine module: \"%1\"").arg(modulePath) };
    // A path with a slash is opened as it is, never searched for.
    void *module = dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return { nullptr, QString::fromLocal8Bit(dlerror()) };
    auto entry = reinterpret_cast<WebEngineEntry>(dlsym(module, webEngineEntryName));
    if (!entry)
        return { nullptr,
            QStringLiteral("%1 has no %2: another version").arg(modulePath, QLatin1String(webEngineEntryName)) };
    return { entry, {} };
}

} // namespace velmorant::web
