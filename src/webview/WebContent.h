#pragma once

#include "ui/shared/LinkConfig.h"
#include "ui/shared/WebContentView.h"
#include "webview/WebEngineModule.h"
#include "webview/WebEngineStartCheck.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

namespace velmorant {
class Clock;
class FileOpener;
} // namespace velmorant

namespace velmorant::web {

class PendingWebContentView;

// The process's web pages: the web-engine module, loaded when the first page opens, its one
// profile and the views on it. Until then the process maps no web-engine library and makes no GL
// context. The first page comes back at once in its loading state; the slow parts of the engine's
// start (the GL driver, mapping the engine's libraries) run on worker threads, the rest on the main
// thread in short steps, and each page still open then gets its view. Where the engine would end the
// process as it starts (its sandbox cannot run here, a file it needs is missing), it is not started;
// there, and where the module cannot be loaded or the profile's folders cannot be made, a view loads
// nothing and fails with a text saying why (and the log says more, once). Outlives every view it
// makes and goes before the application object.
class WebContent
{
public:
    // The clock tells a navigation right after the owner's press from one a page starts itself.
    // The module is the file at modulePath (an absolute path, see installedWebEngineModulePath);
    // startCheck (checkEngineStart) runs on a worker thread before anything of the engine's loads.
    WebContent(ui::LinkConfig links, std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock,
        QString modulePath, EngineStartCheck startCheck);
    ~WebContent();
    WebContent(const WebContent &) = delete;
    WebContent &operator=(const WebContent &) = delete;

    // Views for screens; the first one made starts loading the module and creating the profile.
    ui::WebContentViewFactory factory();
    bool hasEngine() const { return m_engine != nullptr; }
    // The module is being loaded: pages made now wait for it.
    bool isLoadingEngine() const { return m_loading; }

    // What a view shows when the module cannot be loaded.
    static QString moduleFailureText();

private:
    ui::WebContentView *makeView(QWidget *parent);
    QCoro::Task<void> loadEngine(WebEngineSettings settings);
    // Logs why, once, and fails every waiting page (and every later one) with the text.
    void engineFailed(const QString &logLine, const QString &text);

    ui::LinkConfig m_links;
    std::shared_ptr<FileOpener> m_opener;
    std::shared_ptr<const Clock> m_clock;
    QString m_modulePath;
    EngineStartCheck m_startCheck;
    std::unique_ptr<WebEngine> m_engine;
    std::optional<QString> m_engineFailure; // kept: the engine is tried once
    ui::WebContentViewFactory m_views;
    bool m_loading = false;
    std::vector<QPointer<PendingWebContentView>> m_waiting; // pages opened while loading
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0); // the loading task's way to see this go
};

} // namespace velmorant::web
