// A stand-in for the web-engine module, loaded by the web-view tests as the application loads the
// real one: the same entry, a profile whose views are plain widgets that "load" any address at
// once. It counts the views it made and those still alive, and notes whether it was loaded on the
// main thread. Built a second time without the entry, as a module of another version.
#include "webview/WebEngineModule.h"

#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

namespace {

int madeViews = 0;
int liveViews = 0;
bool loadedOnMainThread = false;

__attribute__((constructor)) void noteTheLoadingThread()
{
    loadedOnMainThread = gettid() == getpid();
}

class FakePage : public QWidget, public velmorant::web::WebEngineView
{
public:
    explicit FakePage(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("FakeWebEnginePage"));
        ++madeViews;
        ++liveViews;
    }
    ~FakePage() override { --liveViews; }

    QWidget *widget() override { return this; }
    void setEvents(velmorant::web::WebPageEvents *events) override { m_events = events; }
    void load(const QUrl &url) override
    {
        setProperty("loadedUrl", url);
        if (!m_events)
            return;
        m_events->handleLoading(velmorant::web::WebLoadStatus::started, url);
        QTimer::singleShot(0, this, [this, url] {
            if (m_events)
                m_events->handleLoading(velmorant::web::WebLoadStatus::succeeded, url);
        });
    }
    void stop() override { }
    void setBackgroundColour(const QColor &) override { }

private:
    velmorant::web::WebPageEvents *m_events = nullptr;
};

class FakeEngine : public velmorant::web::WebEngine
{
public:
    velmorant::web::WebEngineView *makeView(QWidget *parent) override { return new FakePage(parent); }
};

} // namespace

extern "C" {

#ifndef VELMORANT_FAKE_MODULE_OF_ANOTHER_VERSION
Q_DECL_EXPORT velmorant::web::WebEngine *velmorant_web_engine_2(const velmorant::web::WebEngineSettings &)
{
    return new FakeEngine;
}
#endif

Q_DECL_EXPORT int velmorant_fake_web_engine_made_views()
{
    return madeViews;
}

Q_DECL_EXPORT int velmorant_fake_web_engine_live_views()
{
    return liveViews;
}

Q_DECL_EXPORT bool velmorant_fake_web_engine_loaded_on_main_thread()
{
    return loadedOnMainThread;
}
}
