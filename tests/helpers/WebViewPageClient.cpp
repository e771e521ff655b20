// Opens one address as the application opens its pages: no web-engine library linked, no GL
// sharing at launch, and the first view, made once the event loop runs, loads the web-engine module
// from the path beside the program (this helper sits in the program's build folder) onto the
// default profile (XDG folders from the environment). Quits once the load ends: 0 loaded, 1 failed,
// 2 timed out, 3 bad arguments, 4 a web-engine or GL driver library was mapped before the first
// view, 5 none was mapped after it, 6 the first view came back to the event loop with the engine's
// library already mapped or not in its loading state. Run by the web-view tests, twice to show
// cookies outlive the process.
#include "core/Clock.h"
#include "platform/FileOpener.h"
#include "ui/shared/LinkConfig.h"
#include "webview/WebContent.h"
#include "webview/WebEngineLoader.h"
#include "webview/WebEngineStartCheck.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

class NoOpener : public velmorant::FileOpener
{
public:
    bool open(const QUrl &) override { return false; }
    void reveal(const QString &) override { }
};

// The web engine's libraries and Mesa's GL drivers (the DRI driver, its LLVM, the GLX and EGL
// vendor libraries) among the process's mappings.
QStringList engineAndGLMappings()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return { QStringLiteral("/proc/self/maps unreadable") };
    static const QRegularExpression library(QStringLiteral(
        "/(libQt6WebEngine[^/]*|[^/]*_dri\\.so[^/]*|libLLVM[^/]*|libgallium[^/]*|lib(GLX|EGL)_mesa[^/]*)$"));
    QStringList found;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QRegularExpressionMatch match = library.match(QString::fromLocal8Bit(line));
        if (match.hasMatch() && !found.contains(match.captured(1)))
            found.append(match.captured(1));
    }
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    velmorant::web::prepareEngineEnvironment(QStringList(argv, argv + argc));
    QApplication app(argc, argv);
    if (argc != 2)
        return 3;
    const QUrl address(QString::fromLocal8Bit(argv[1]));
    velmorant::ui::LinkConfig links;
    links.liveChatURL = address;
    velmorant::web::WebContent content(links, std::make_shared<NoOpener>(), std::make_shared<velmorant::SystemClock>(),
        velmorant::web::installedWebEngineModulePath(), velmorant::web::checkEngineStart);
    int result = 2;
    velmorant::ui::WebContentView *view = nullptr;
    QTimer::singleShot(0, &app, [&] {
        if (const QStringList early = engineAndGLMappings(); !early.isEmpty()) {
            std::fprintf(stderr, "mapped before the first view: %s\n", qPrintable(early.join(QLatin1Char(' '))));
            result = 4;
            app.quit();
            return;
        }
        view = content.factory()(nullptr);
        view->setUrl(address);
        // The engine loads beside the event loop: the page is handed back at once, loading.
        if (engineAndGLMappings().join(QLatin1Char(' ')).contains(QLatin1String("libQt6WebEngine"))
            || !view->isLoading()) {
            std::fprintf(stderr, "the first view came back late or not loading\n");
            result = 6;
            app.quit();
            return;
        }
        QObject::connect(view, &velmorant::ui::WebContentView::loadStateChanged, &app, [&] {
            if (view->isLoading())
                return;
            result = view->errorMessage() ? 1 : 0;
            if (view->errorMessage())
                std::fprintf(stderr, "%s\n", qPrintable(*view->errorMessage()));
            if (!engineAndGLMappings().join(QLatin1Char(' ')).contains(QLatin1String("libQt6WebEngineCore")))
                result = 5;
            app.quit();
        });
    });
    QTimer::singleShot(30'000, &app, &QCoreApplication::quit);
    app.exec();
    delete view;
    return result;
}
