// Loads one address in the live-chat view on the default profile (XDG folders from the
// environment) and quits once the load ends: 0 loaded, 1 failed, 2 timed out. Run twice by the web
// view tests to show cookies outlive the process.
#include "core/Clock.h"
#include "platform/FileOpener.h"
#include "webview/LiveChatWebView.h"
#include "webview/WebProfile.h"

#include <QApplication>
#include <QTimer>

#include <unistd.h>

namespace {

class NoOpener : public velmorant::FileOpener
{
public:
    bool open(const QUrl &) override { return false; }
    void reveal(const QString &) override { }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc != 2)
        return 3;
    const QUrl address(QString::fromLocal8Bit(argv[1]));
    int result = 2;
    {
        std::unique_ptr<velmorant::web::WebProfile> profile = velmorant::web::WebProfile::createDefault();
        auto *view = new velmorant::web::LiveChatWebView(*profile,
            velmorant::web::WebNavigationRule::forPages({ address }, true), std::make_shared<NoOpener>(),
            std::make_shared<velmorant::SystemClock>());
        QObject::connect(view, &velmorant::ui::WebContentView::loadStateChanged, &app, [&] {
            if (!view->isLoading()) {
                result = view->errorMessage() ? 1 : 0;
                app.quit();
            }
        });
        QTimer::singleShot(30'000, &app, &QCoreApplication::quit);
        view->setUrl(address);
        app.exec();
        delete view;
    }
    return result;
}
