/*
 * Hands out the process's web views and loads the engine on the first request: while it loads,
 * makeView returns a PendingWebContentView, which loadEngine fills once the engine is up, and a
 * failed start is kept so every later view is an UnavailableWebContentView with its text.
 * loadEngine alternates worker-thread steps and main-thread steps, each resumed from the event
 * loop, and checks m_lifetime after every suspension.
 */
#include "webview/WebContent.h"

#include "core/Clock.h"
#include "platform/Error.h"
#include "platform/FileOpener.h"
#include "platform/Log.h"
#include "ui/shared/UnavailableWebContentView.h"
#include "webview/LiveChatController.h"
#include "webview/LiveChatWebView.h"
#include "webview/PendingWebContentView.h"
#include "webview/WebEngineLoader.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QtConcurrent>

#include <ctime>

namespace velmorant::web {

namespace {

const Log &webContentLog()
{
    static const Log log("WebView");
    return log;
}

using ui::UnavailableWebContentView;

} // namespace

WebContent::WebContent(ui::LinkConfig links, std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock,
    QString modulePath, EngineStartCheck startCheck)
    : m_links(std::move(links))
    , m_opener(std::move(opener))
    , m_clock(std::move(clock))
    , m_modulePath(std::move(modulePath))
    , m_startCheck(std::move(startCheck))
{
}

WebContent::~WebContent() = default;

QString WebContent::moduleFailureText()
{
    return LiveChatController::failureText() + QLatin1Char(' ') + damagedComponentReason();
}

ui::WebContentViewFactory WebContent::factory()
{
    return [this](QWidget *parent) { return makeView(parent); };
}

ui::WebContentView *WebContent::makeView(QWidget *parent)
{
    // A kept engine failure answers at once, so the engine is tried only once per object.
    if (m_engineFailure)
        return new UnavailableWebContentView(*m_engineFailure, parent);
    if (m_engine)
        return m_views(parent);
    // Only one load starts; a failure to make the profile's folders is not kept, so the next view
    // asked for tries again.
    if (!m_loading) {
        WebEngineSettings settings;
        try {
            settings = defaultWebEngineSettings();
        } catch (const Error &error) {
            webContentLog().error(QStringLiteral("The web profile's folders cannot be made: %1")
                                      .arg(Log::priv(error.localizedDescription())));
            return new UnavailableWebContentView(
                LiveChatController::failureText() + QLatin1Char(' ') + error.localizedDescription(), parent);
        }
        m_loading = true;
        // loadEngine is not awaited: the task runs until its first suspension, the zero sleep, and
        // this goes on to return the placeholder.
        loadEngine(std::move(settings));
    }
    auto *page = new PendingWebContentView(parent);
    // Held by QPointer, so a page the screen deletes before the engine is ready is skipped rather
    // than touched.
    m_waiting.emplace_back(page);
    return page;
}

namespace {

// One step's wall time and the calling thread's processor time in it, for the log: "12 ms (CPU 5 ms)".
class StepTimer
{
public:
    StepTimer() { restart(); }
    void restart()
    {
        m_wall.start();
        m_cpu = threadCpuMs();
    }
    QString text() const
    {
        return QStringLiteral("%1 ms (CPU %2 ms)").arg(m_wall.elapsed()).arg(threadCpuMs() - m_cpu);
    }

private:
    static qint64 threadCpuMs()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        // Seconds and nanoseconds become whole milliseconds: 2 s and 5'600'000 ns give 2005.
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
    }
    QElapsedTimer m_wall;
    qint64 m_cpu = 0;
};

struct TimedModule
{
    MappedWebEngineModule module;
    qint64 milliseconds = 0;
};

TimedModule mapTimed(const QString &modulePath)
{
    QElapsedTimer clock;
    clock.start();
    MappedWebEngineModule module = mapWebEngineModule(modulePath);
    return { std::move(module), clock.elapsed() };
}

} // namespace

QCoro::Task<void> WebContent::loadEngine(WebEngineSettings settings)
{
    // A weak copy: after each suspension an expired one means this object was destroyed meanwhile,
    // and the task returns without touching any member.
    const std::weak_ptr<int> lifetime = m_lifetime;
    // The page that asked goes back to its screen first. Each step off the main thread is awaited
    // from the event loop; the main thread's own steps (the GL context, the profile, each view) come
    // one per turn of it, so the window paints and takes input between them.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (lifetime.expired())
        co_return;
    if (m_startCheck) {
        QFuture<std::optional<EngineRefusal>> checking = QtConcurrent::run(m_startCheck);
        const std::optional<EngineRefusal> refusal = co_await checking;
        if (lifetime.expired())
            co_return;
        // A refusal keeps the engine from loading at all, so no GL context or library of the
        // engine's is made.
        if (refusal) {
            engineFailed(QStringLiteral("The web engine cannot start here: %1").arg(refusal->detail),
                LiveChatController::failureText() + QLatin1Char(' ') + refusal->reason);
            co_return;
        }
    }
    QFuture<qint64> warming = QtConcurrent::run(warmUpGLDriver, applicationX11Display());
    const qint64 driver = co_await warming;
    if (lifetime.expired())
        co_return;
    StepTimer step;
    // Must come before the module is mapped, as the engine's library checks for the shared context
    // as it starts.
    ensureSharedGLContext();
    const QString context = step.text();

    QFuture<TimedModule> mapping = QtConcurrent::run(mapTimed, m_modulePath);
    const TimedModule mapped = co_await mapping;
    if (lifetime.expired())
        co_return;
    // A null entry means dlopen or dlsym failed; the failure text goes to the log only, while the
    // page gets the general text.
    if (!mapped.module.entry) {
        engineFailed(QStringLiteral("The web-engine module cannot be loaded: %1").arg(mapped.module.failure),
            moduleFailureText());
        co_return;
    }
    step.restart();
    // Must run before the entry makes the first profile, whose threads read the organisation name.
    keepEngineDefaultsInAppFolder();
    std::unique_ptr<WebEngine> engine(mapped.module.entry(settings));
    const QString profile = step.text();
    if (!engine) {
        engineFailed(QStringLiteral("The web-engine module cannot be loaded: %1 made no profile").arg(m_modulePath),
            moduleFailureText());
        co_return;
    }
    m_engine = std::move(engine);
    m_views = LiveChatWebView::factory(*m_engine, m_links, m_opener, m_clock);
    // From here makeView builds views through m_views directly; only pages already waiting go
    // through the loop below.
    m_loading = false;

    // The pages still open get their views; one closed meanwhile gets none.
    std::optional<QString> firstView;
    while (!m_waiting.empty()) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (lifetime.expired())
            co_return;
        // Pages are served in the order they were opened; one opened during a suspension here gets
        // its view at once, as m_engine is already set.
        const QPointer<PendingWebContentView> page = m_waiting.front();
        m_waiting.erase(m_waiting.begin());
        if (!page)
            continue;
        step.restart();
        // The view is made with the placeholder as its parent, as attach expects; attach then lays
        // it out and hands it the last address.
        page->attach(m_views(page));
        if (!firstView)
            firstView = step.text();
    }
    webContentLog().info(QStringLiteral("The web-engine module is loaded: GL driver %1 ms (worker), GL context %2, "
                                        "libraries %3 ms (worker), profile %4, first view %5")
                             .arg(driver)
                             .arg(context)
                             .arg(mapped.milliseconds)
                             .arg(profile)
                             .arg(firstView.value_or(QStringLiteral("none"))));
}

void WebContent::engineFailed(const QString &logLine, const QString &text)
{
    webContentLog().error(logLine);
    m_engineFailure = text;
    m_loading = false;
    // std::exchange empties m_waiting before any page is told, and each page gets the kept text,
    // the same that later views show.
    const std::vector<QPointer<PendingWebContentView>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<PendingWebContentView> &page : waiting) {
        if (page)
            page->fail(*m_engineFailure);
    }
}

} // namespace velmorant::web
