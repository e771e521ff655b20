// The web pages while the web-engine module loads, and where it or the profile's folders are not to
// be had. A stand-in module (tests/helpers/FakeWebEngineModule.cpp) shows what the loader makes.
#include "webview/WebContent.h"
#include "support/Await.h"
#include "support/FakeFileOpener.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "webview/LiveChatController.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace velmorant::web {

namespace web_content_test {
namespace {

const QUrl chat(QStringLiteral("https://chat.test/room"));
// The engine may start: its sandbox can run.
const EngineStartCheck startable = [] { return std::optional<EngineRefusal>(); };

ui::LinkConfig chatLinks()
{
    ui::LinkConfig links;
    links.liveChatURL = chat;
    return links;
}

// The view's state once the screen hands in the chat address and nothing more is to come.
std::optional<QString> failureAfterLoading(ui::WebContentView *view)
{
    int changes = 0;
    QObject::connect(view, &ui::WebContentView::loadStateChanged, [&] { ++changes; });
    view->setUrl(chat);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(view->isLoading());
    return view->errorMessage();
}

// The stand-in module's counters, once the loader has loaded it.
class LoadedFakeModule
{
public:
    explicit LoadedFakeModule(const char *path)
        : m_module(dlopen(path, RTLD_NOW | RTLD_NOLOAD))
    {
    }
    bool isLoaded() const { return m_module != nullptr; }
    int madeViews() const { return call<int>("velmorant_fake_web_engine_made_views"); }
    int liveViews() const { return call<int>("velmorant_fake_web_engine_live_views"); }
    bool loadedOnMainThread() const { return call<bool>("velmorant_fake_web_engine_loaded_on_main_thread"); }

private:
    template <typename T> T call(const char *name) const
    {
        auto function = m_module ? reinterpret_cast<T (*)()>(dlsym(m_module, name)) : nullptr;
        return function ? function() : T(-1);
    }
    void *m_module;
};

TEST(WebContentTest, AModuleThatCannotBeLoadedGivesItsTextInPlaceOfThePageAndALogLine)
{
    QTemporaryDir folder;
    const QString notALibrary = folder.filePath(QStringLiteral("libvelmorant_webengine.so"));
    QFile text(notALibrary);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();
    // Shared libraries of another kind: they load, but have no entry of this version.
    const QString otherLibrary = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    ASSERT_TRUE(QFile::exists(otherLibrary)) << qPrintable(otherLibrary);
    const QString otherVersion = QStringLiteral(VELMORANT_OTHER_WEBENGINE_MODULE);

    for (const QString &path : { folder.filePath(QStringLiteral("missing/libvelmorant_webengine.so")), notALibrary,
             otherLibrary, otherVersion, QStringLiteral("libvelmorant_webengine.so"), QString() }) {
        SCOPED_TRACE(path.toStdString());
        test::LogCapture log(QStringLiteral("com.pennavorthltd.Velmorant.WebView"));
        WebContent content(chatLinks(), std::make_shared<test::FakeFileOpener>(),
            std::make_shared<test::ManualClock>(Date { 0 }, 100), path, startable);
        // The page opens loading while the module is tried on a worker thread, then fails.
        std::unique_ptr<ui::WebContentView> first(content.factory()(nullptr));
        first->setUrl(chat);
        EXPECT_TRUE(first->isLoading());
        EXPECT_TRUE(content.isLoadingEngine());
        ASSERT_TRUE(test::processEventsUntil([&] { return !first->isLoading(); }));
        EXPECT_EQ(first->errorMessage(), WebContent::moduleFailureText());
        EXPECT_FALSE(content.hasEngine());
        EXPECT_FALSE(content.isLoadingEngine());
        ASSERT_EQ(log.count(QStringLiteral("The web-engine module cannot be loaded: ")), 1)
            << qPrintable(log.messages().join(QLatin1Char('\n')));
        // Tried once: the next page fails at once without another attempt.
        std::unique_ptr<ui::WebContentView> second(content.factory()(nullptr));
        EXPECT_EQ(failureAfterLoading(second.get()), WebContent::moduleFailureText());
        EXPECT_EQ(log.messages().size(), 1);
    }
    // The module of another version was mapped, and off the main thread.
    const LoadedFakeModule other(VELMORANT_OTHER_WEBENGINE_MODULE);
    ASSERT_TRUE(other.isLoaded());
    EXPECT_FALSE(other.loadedOnMainThread());
}

// A screen closed, or its page replaced, before the engine is there: the page gets no view, and the
// one that replaced it gets the only one, loading its address.
TEST(WebContentTest, APageReplacedWhileTheEngineLoadsGetsNoView)
{
    test::LogCapture log(QStringLiteral("com.pennavorthltd.Velmorant.WebView"));
    WebContent content(chatLinks(), std::make_shared<test::FakeFileOpener>(),
        std::make_shared<test::ManualClock>(Date { 0 }, 100), QStringLiteral(VELMORANT_FAKE_WEBENGINE_MODULE),
        startable);
    auto *replaced = content.factory()(nullptr);
    replaced->setUrl(chat);
    EXPECT_TRUE(replaced->isLoading());
    ASSERT_TRUE(content.isLoadingEngine());
    delete replaced;
    const QUrl other(QStringLiteral("https://chat.test/other"));
    std::unique_ptr<ui::WebContentView> page(content.factory()(nullptr));
    page->setUrl(other);
    ASSERT_TRUE(test::processEventsUntil([&] { return content.hasEngine() && !page->isLoading(); }));
    EXPECT_FALSE(page->errorMessage());
    const LoadedFakeModule fake(VELMORANT_FAKE_WEBENGINE_MODULE);
    ASSERT_TRUE(fake.isLoaded());
    EXPECT_FALSE(fake.loadedOnMainThread());
    EXPECT_EQ(fake.madeViews(), 1);
    auto *engineView = page->findChild<QWidget *>(QStringLiteral("FakeWebEnginePage"));
    ASSERT_TRUE(engineView);
    EXPECT_EQ(engineView->property("loadedUrl").toUrl(), other);
    EXPECT_EQ(log.count(QStringLiteral("The web-engine module is loaded: ")), 1);

    // Later pages get their views at once; every view goes with its page.
    std::unique_ptr<ui::WebContentView> later(content.factory()(nullptr));
    EXPECT_EQ(fake.madeViews(), 2);
    later.reset();
    page.reset();
    EXPECT_EQ(fake.liveViews(), 0);
}

TEST(WebContentTest, AProfileFolderThatCannotBeMadeGivesTheReasonAndALogLine)
{
    QTemporaryDir folder;
    const QString blocked = folder.filePath(QStringLiteral("data"));
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray kept = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", blocked.toUtf8());
    test::LogCapture log(QStringLiteral("com.pennavorthltd.Velmorant.WebView"));
    WebContent content(chatLinks(), std::make_shared<test::FakeFileOpener>(),
        std::make_shared<test::ManualClock>(Date { 0 }, 100), folder.filePath(QStringLiteral("never-reached.so")),
        startable);
    std::unique_ptr<ui::WebContentView> view(content.factory()(nullptr));
    const std::optional<QString> failure = failureAfterLoading(view.get());
    qputenv("XDG_DATA_HOME", kept);
    ASSERT_TRUE(failure);
    EXPECT_TRUE(
        failure->startsWith(LiveChatController::failureText() + QStringLiteral(" Could not create the folder ")))
        << qPrintable(*failure);
    EXPECT_EQ(log.count(QStringLiteral("The web profile's folders cannot be made: ")), 1);
    EXPECT_FALSE(content.hasEngine());
}

// Where the engine would end the process as it starts, nothing of it loads: every page says why, the
// log once, and the application goes on.
TEST(WebContentTest, AnEngineThatWouldEndTheProcessIsNotStarted)
{
    QTemporaryDir folder;
    test::LogCapture log(QStringLiteral("com.pennavorthltd.Velmorant.WebView"));
    int checks = 0;
    bool checkedOnMainThread = false;
    const EngineStartCheck refused = [&] {
        ++checks;
        checkedOnMainThread = QThread::currentThread() == qApp->thread();
        return std::optional(EngineRefusal {
            QStringLiteral("Open Velmorant as yourself."), QStringLiteral("running as root with the sandbox on") });
    };
    // A module path that fails to load: reaching it would log that failure too.
    WebContent content(chatLinks(), std::make_shared<test::FakeFileOpener>(),
        std::make_shared<test::ManualClock>(Date { 0 }, 100), folder.filePath(QStringLiteral("never-reached.so")),
        refused);
    std::unique_ptr<ui::WebContentView> first(content.factory()(nullptr));
    first->setUrl(chat);
    EXPECT_TRUE(first->isLoading());
    ASSERT_TRUE(test::processEventsUntil([&] { return !first->isLoading(); }));
    const QString expected = QStringLiteral("Content could not load in this window. Open Velmorant as yourself.");
    EXPECT_EQ(first->errorMessage(), expected);
    EXPECT_FALSE(checkedOnMainThread);
    std::unique_ptr<ui::WebContentView> second(content.factory()(nullptr));
    EXPECT_EQ(failureAfterLoading(second.get()), expected);
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(content.hasEngine());
    EXPECT_EQ(log.messages(),
        QStringList { QStringLiteral("The web engine cannot start here: running as root with the sandbox on") });
}

} // namespace
} // namespace web_content_test

} // namespace velmorant::web
