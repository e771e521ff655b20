// The live-chat view on the real engine, against a page server on loopback.
#include "support/FakeFileOpener.h"
#include "support/ManualClock.h"
#include "support/ui/Palettes.h"
#include "support/ui/Screenshot.h"
#include "ui/shared/Colours.h"
#include "webengine/WebProfile.h"
#include "webview/LiveChatWebView.h"
#include "webview/WebEngineLoader.h"

#include <QAbstractHttpServer>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QImage>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace velmorant::web {

namespace live_chat_web_engine_test {
namespace {

// Serves a few pages; "/hang" never answers. Records every path and the cookies it was sent.
class PageServer : public QAbstractHttpServer
{
public:
    PageServer()
    {
        m_port = listen(QHostAddress::LocalHost, 0);
        if (m_port == 0)
            throw std::runtime_error("the page server cannot listen");
    }

    QUrl url(const char *path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(QLatin1String(path)));
    }
    int hits(const QString &path) const { return int(paths.count(path)); }

    QStringList paths;
    QList<QByteArray> cookies;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        const QString path = request.url().path();
        paths.append(path);
        cookies.append(request.value("Cookie"));
        if (path == QLatin1String("/hang"))
            return true;
        QHttpServerResponder responder = makeResponder(request, socket);
        if (path == QLatin1String("/chat")) {
            responder.write(QByteArray("<html><body><a id=blank target=_blank href=\"/second\">second</a>"
                                       "<a id=out href=\"https://outside.example/page\">out</a>"
                                       "<a id=popup target=_blank href=\"https://outside.example/popup\">popup</a>"
                                       "</body></html>"),
                { { "Content-Type", "text/html" } });
        } else if (path == QLatin1String("/script")) {
            // Loads quietly, then tries to leave for the desktop in each way a script can.
            responder.write(QByteArray("<html><body><a id=out href=\"https://outside.example/clicked\">out</a>"
                                       "<script>window.attempt = function(how) {"
                                       " if (how === 'href') location.href = 'https://outside.example/href';"
                                       " if (how === 'click') document.getElementById('out').click();"
                                       " if (how === 'open') window.open('https://outside.example/open');"
                                       " if (how === 'mailto') location.href = 'mailto:owner@example.com';"
                                       " };</script></body></html>"),
                { { "Content-Type", "text/html" } });
        } else if (path == QLatin1String("/tall")) {
            responder.write(QByteArray("<html><body style=\"height: 5000px\">tall</body></html>"),
                { { "Content-Type", "text/html" } });
        } else if (path == QLatin1String("/set")) {
            responder.write(QByteArray("<html><body>set</body></html>"),
                { { "Content-Type", "text/html" }, { "Set-Cookie", "chat_session=kept; Max-Age=86400; Path=/" } });
        } else {
            responder.write(QByteArray("<html><body>page</body></html>"), { { "Content-Type", "text/html" } });
        }
        return true;
    }
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override { }

private:
    quint16 m_port = 0;
};

// The engine's view the page is drawn in.
QWebEngineView *engineView(LiveChatWebView *view)
{
    return qobject_cast<QWebEngineView *>(view->pageWidget());
}

template <typename Owner> QWebEngineView *engineView(const Owner &view)
{
    return engineView(view.get());
}

bool processEventsUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QVariant runScript(QWebEnginePage *page, const QString &script)
{
    std::optional<QVariant> result;
    page->runJavaScript(script, [&](const QVariant &value) { result = value; });
    processEventsUntil([&] { return result.has_value(); });
    return result.value_or(QVariant());
}

// Clicks a blank corner until the page sees the press: right after a load the engine may not yet
// route input to the page.
void waitForInputToReachThePage(LiveChatWebView *view)
{
    QWebEnginePage *page = engineView(view)->page();
    runScript(page,
        QStringLiteral("window.pressed = false;"
                       " document.addEventListener('mousedown', function() { window.pressed = true; })"));
    for (int attempt = 0; attempt < 20; ++attempt) {
        QTest::mouseClick(engineView(view)->focusProxy(), Qt::LeftButton, {}, QPoint(390, 290));
        if (processEventsUntil([&] { return runScript(page, QStringLiteral("window.pressed")).toBool(); }, 250))
            return;
    }
    ADD_FAILURE() << "no click reached the page";
}

// A real press and release of the left button on the element's centre, as the owner's click.
void clickElement(LiveChatWebView *view, const QString &id)
{
    waitForInputToReachThePage(view);
    const QVariant box = runScript(engineView(view)->page(),
        QStringLiteral("(function() { const r = document.getElementById('%1').getBoundingClientRect();"
                       " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
            .arg(id));
    const QVariantList centre = box.toList();
    ASSERT_EQ(centre.size(), 2);
    QWidget *target = engineView(view)->focusProxy();
    ASSERT_TRUE(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
}

class LiveChatWebEngineTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(storage.isValid()); }

    LiveChatWebView *makeView()
    {
        auto *view = new LiveChatWebView(profile, WebNavigationRule::forPages({ server.url("/chat") }, true), opener,
            clock, nullptr, std::chrono::milliseconds(20'000));
        view->resize(400, 300);
        view->show();
        return view;
    }

    bool settled(LiveChatWebView *view)
    {
        return processEventsUntil([&] { return !view->isLoading(); });
    }

    // The page client's exit code, or -1 when it did not end by itself; its XDG folders under home.
    static int runClient(const QTemporaryDir &home, const QUrl &url)
    {
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedChannels);
        client.start(QStringLiteral(VELMORANT_WEBVIEW_PAGE_CLIENT), { url.toString() });
        EXPECT_TRUE(processEventsUntil([&] { return client.state() == QProcess::NotRunning; }, 40000));
        if (client.state() != QProcess::NotRunning) {
            client.kill();
            client.waitForFinished(5000);
        }
        return client.exitStatus() == QProcess::NormalExit ? client.exitCode() : -1;
    }

    QTemporaryDir storage;
    PageServer server;
    std::shared_ptr<test::FakeFileOpener> opener = std::make_shared<test::FakeFileOpener>();
    std::shared_ptr<test::ManualClock> clock = std::make_shared<test::ManualClock>(Date { 0 }, 100);
    WebProfile profile { webEngineSettings(
        storage.filePath(QStringLiteral("WebEngine")), storage.filePath(QStringLiteral("cache"))) };
};

TEST_F(LiveChatWebEngineTest, LoadsOnceFailsOnARefusedPortAndIgnoresAStop)
{
    std::unique_ptr<LiveChatWebView> view(makeView());
    std::vector<std::pair<bool, std::optional<QString>>> states;
    QObject::connect(view.get(), &ui::WebContentView::loadStateChanged,
        [&] { states.emplace_back(view->isLoading(), view->errorMessage()); });

    view->setUrl(server.url("/chat"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/chat")) == 1 && !view->isLoading(); }));
    EXPECT_FALSE(view->errorMessage());
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.front().first);

    // The same address again loads nothing.
    view->setUrl(server.url("/chat"));
    view->setUrl(server.url("/page"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/page")) == 1 && !view->isLoading(); }));
    EXPECT_EQ(server.hits(QStringLiteral("/chat")), 1);

    // A stop reported by the engine changes nothing.
    view->setUrl(server.url("/hang"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/hang")) == 1 && view->isLoading(); }));
    states.clear();
    engineView(view)->page()->triggerAction(QWebEnginePage::Stop);
    processEventsUntil([] { return false; }, 300);
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(view->isLoading());
    EXPECT_FALSE(view->errorMessage());

    // A refused port fails with the text.
    const QUrl refused(QStringLiteral("http://127.0.0.1:%1/chat").arg(closedPort()));
    view->setUrl(refused);
    ASSERT_TRUE(processEventsUntil([&] { return view->errorMessage().has_value(); }));
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->errorMessage(), QStringLiteral("Content could not load in this window."));
}

// A failed load leaves the page blank for the screen's own notice: no error page of the engine's.
TEST_F(LiveChatWebEngineTest, AFailedLoadShowsNoErrorPage)
{
    std::unique_ptr<LiveChatWebView> view(makeView());
    QWebEnginePage *page = engineView(view)->page();
    view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/chat").arg(closedPort())));
    ASSERT_TRUE(processEventsUntil([&] { return view->errorMessage().has_value(); }));

    // An error page commits after the failure is reported: watch the page for a while.
    QString shown;
    processEventsUntil(
        [&] {
            std::optional<QString> text;
            page->toPlainText([&](const QString &plain) { text = plain; });
            processEventsUntil([&] { return text.has_value(); });
            shown = text.value_or(QString());
            return !shown.isEmpty();
        },
        2000);
    EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
    const QString body = runScript(page, QStringLiteral("document.body ? document.body.innerText : ''")).toString();
    EXPECT_TRUE(body.isEmpty()) << body.toStdString();
    EXPECT_EQ(view->errorMessage(), QStringLiteral("Content could not load in this window."));
}

// The share of the view's pixels, as the engine draws them, that are `colour`; 0 when the view
// cannot be grabbed.
double shareOfColour(QWidget *view, const QColor &colour)
{
    const QImage picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull())
        return 0;
    qsizetype same = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            same += picture.pixel(x, y) == colour.rgb();
    }
    return double(same) / (qsizetype(picture.width()) * picture.height());
}

// Until a page shows, the view shows the card's colour of the palette it is in, and follows a
// palette change; a page that loads paints as it will: one without a background is white.
TEST_F(LiveChatWebEngineTest, TheViewShowsTheCardsColourUntilAPageShows)
{
    struct PaletteKept
    {
        ~PaletteKept() { QApplication::setPalette(QPalette()); }
    } kept;
    QApplication::setPalette(test::darkerPalette());
    std::unique_ptr<LiveChatWebView> view(makeView());
    QWebEngineView *engine = engineView(view);
    const QColor darkerCard = ui::glassColour(test::darkerPalette());

    view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/chat").arg(closedPort())));
    ASSERT_TRUE(processEventsUntil([&] { return view->errorMessage().has_value(); }));
    EXPECT_EQ(engine->page()->backgroundColor(), darkerCard);
    EXPECT_TRUE(processEventsUntil([&] { return shareOfColour(engine, darkerCard) > 0.99; }))
        << shareOfColour(engine, darkerCard);
    test::saveScreenshot(*view, QStringLiteral("live-chat-failed-darker"));

    QApplication::setPalette(test::darkPalette());
    const QColor darkCard = ui::glassColour(test::darkPalette());
    EXPECT_TRUE(processEventsUntil([&] { return engine->page()->backgroundColor() == darkCard; }));
    EXPECT_TRUE(processEventsUntil([&] { return shareOfColour(engine, darkCard) > 0.99; }))
        << shareOfColour(engine, darkCard);

    view->setUrl(server.url("/page"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/page")) == 1 && !view->isLoading(); }));
    EXPECT_FALSE(view->errorMessage());
    EXPECT_EQ(engine->page()->backgroundColor(), QColor(Qt::white));
    EXPECT_TRUE(processEventsUntil([&] { return shareOfColour(engine, Qt::white) > 0.9; }))
        << shareOfColour(engine, Qt::white);
    test::saveScreenshot(*view, QStringLiteral("live-chat-page-dark"));
    // A palette change leaves a shown page as it is.
    QApplication::setPalette(test::darkerPalette());
    const QColor darkerWindow = test::darkerPalette().color(QPalette::Window);
    ASSERT_TRUE(processEventsUntil([&] { return view->palette().color(QPalette::Window) == darkerWindow; }));
    EXPECT_EQ(engine->page()->backgroundColor(), QColor(Qt::white));
}

TEST_F(LiveChatWebEngineTest, NewWindowLinksLoadInPlaceAndOutsideLinksGoToTheDesktop)
{
    std::unique_ptr<LiveChatWebView> view(makeView());
    QWebEnginePage *page = engineView(view)->page();
    view->setUrl(server.url("/chat"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/chat")) == 1 && !view->isLoading(); }));

    runScript(page, QStringLiteral("document.getElementById('blank').click()"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/second")) == 1 && !view->isLoading(); }));
    EXPECT_EQ(page->url().path(), QStringLiteral("/second"));
    EXPECT_FALSE(view->errorMessage());

    page->load(server.url("/chat"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/chat")) == 2 && !view->isLoading(); }));
    clickElement(view.get(), QStringLiteral("out"));
    ASSERT_TRUE(processEventsUntil([&] { return !opener->opened.empty(); }));
    EXPECT_EQ(opener->opened, std::vector<QUrl> { QUrl(QStringLiteral("https://outside.example/page")) });
    ASSERT_TRUE(settled(view.get()));
    EXPECT_FALSE(view->errorMessage());
    EXPECT_EQ(page->url().path(), QStringLiteral("/chat"));

    // A link for a new window elsewhere goes to the desktop too.
    clickElement(view.get(), QStringLiteral("popup"));
    ASSERT_TRUE(processEventsUntil([&] { return opener->opened.size() == 2; }));
    EXPECT_EQ(opener->opened.back(), QUrl(QStringLiteral("https://outside.example/popup")));
}

// A script's way out never reaches the desktop: not a change of address, not a click() on a
// link, not a new window, not even just after the owner's own click elsewhere on the page has
// aged past the input window. A script's mailto: ends the loading it starts.
TEST_F(LiveChatWebEngineTest, AScriptNeverOpensTheDesktopByItself)
{
    std::unique_ptr<LiveChatWebView> view(makeView());
    QWebEnginePage *page = engineView(view)->page();
    view->setUrl(server.url("/script"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/script")) == 1 && !view->isLoading(); }));

    for (const char *how : { "href", "click", "open", "mailto" }) {
        SCOPED_TRACE(how);
        bool loadingSeen = false;
        const auto watch = QObject::connect(
            view.get(), &ui::WebContentView::loadStateChanged, [&] { loadingSeen |= view->isLoading(); });
        runScript(
            page, QStringLiteral("setTimeout(function() { window.attempt('%1'); }, 100)").arg(QLatin1String(how)));
        processEventsUntil([] { return false; }, 1500);
        QObject::disconnect(watch);
        EXPECT_TRUE(opener->opened.empty());
        EXPECT_FALSE(view->isLoading()) << "loading was seen: " << loadingSeen;
        EXPECT_FALSE(view->errorMessage());
        EXPECT_EQ(page->url().path(), QStringLiteral("/script"));
    }

    // The owner's click two seconds before does not lend a later script its authority.
    waitForInputToReachThePage(view.get());
    clock->advance(2.0);
    runScript(page, QStringLiteral("window.attempt('href')"));
    processEventsUntil([] { return false; }, 1000);
    EXPECT_TRUE(opener->opened.empty());
}

TEST_F(LiveChatWebEngineTest, GeolocationIsDenied)
{
    std::unique_ptr<LiveChatWebView> view(makeView());
    QWebEnginePage *page = engineView(view)->page();
    view->setUrl(server.url("/chat"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/chat")) == 1 && !view->isLoading(); }));
    runScript(page,
        QStringLiteral("window.geo = 'waiting'; navigator.geolocation.getCurrentPosition("
                       "function() { window.geo = 'granted'; }, function(e) { window.geo = e.code; })"));
    QVariant outcome;
    ASSERT_TRUE(processEventsUntil([&] {
        outcome = runScript(page, QStringLiteral("window.geo"));
        return outcome.toString() != QLatin1String("waiting");
    }));
    EXPECT_EQ(outcome.toInt(), 1) << qPrintable(outcome.toString()); // PERMISSION_DENIED
}

TEST_F(LiveChatWebEngineTest, TheProfileKeepsCookiesForTheNextProcess)
{
    EXPECT_FALSE(profile.profile()->isOffTheRecord());
    EXPECT_EQ(profile.profile()->storageName(), QStringLiteral("Velmorant"));
    EXPECT_EQ(profile.profile()->persistentCookiesPolicy(), QWebEngineProfile::AllowPersistentCookies);
    EXPECT_EQ(QFileInfo(storage.filePath(QStringLiteral("WebEngine"))).permissions() & 0x0077, 0);

    QTemporaryDir home;
    ASSERT_EQ(runClient(home, server.url("/set")), 0);
    ASSERT_EQ(runClient(home, server.url("/check")), 0);
    const qsizetype check = server.paths.lastIndexOf(QStringLiteral("/check"));
    ASSERT_GE(check, 0);
    EXPECT_TRUE(server.cookies[check].contains("chat_session=kept")) << server.cookies[check].constData();
    const QFileInfo storage(home.filePath(QStringLiteral("data/com.pennavorthltd.Velmorant/WebEngine")));
    EXPECT_TRUE(storage.isDir());
    EXPECT_EQ(storage.permissions() & 0x0077, 0);
    // The engine keeps nothing outside the application's own folders.
    for (const char *folder : { "data", "cache" }) {
        EXPECT_EQ(QDir(home.filePath(QLatin1String(folder))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList { QStringLiteral("com.pennavorthltd.Velmorant") })
            << folder;
    }
}

// As in the application: a process with no web-engine library and no GL driver mapped opens the
// chat page through the module beside the program (the client's exit code says which step failed).
TEST_F(LiveChatWebEngineTest, AChatPageOpenedAfterLaunchLoadsTheEngineThenAndThePage)
{
    QTemporaryDir home;
    EXPECT_EQ(runClient(home, server.url("/chat")), 0);
    EXPECT_EQ(server.hits(QStringLiteral("/chat")), 1);
}

// A screen whose page holds the chat view and more below it.
struct ScrollingScreen
{
    explicit ScrollingScreen(LiveChatWebView *view)
    {
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        view->setFixedSize(400, 300);
        layout->addWidget(view);
        layout->addSpacing(2000);
        area.setWidget(column);
        area.resize(440, 400);
        area.show();
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
};

// Turns the wheel down over the middle of the page until `moved` holds, as the owner turns it
// again while nothing moves: right after a load the engine may not yet route input to the page.
bool wheelUntil(LiveChatWebView *view, const std::function<bool()> &moved)
{
    QWidget *input = engineView(view)->focusProxy();
    if (!input)
        return false;
    const QPointF centre(200, 150);
    // Generous: a loaded machine's engine has taken seconds to answer a wheel.
    for (int turn = 0; turn < 60; ++turn) {
        QWheelEvent wheel(centre, input->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(input, &wheel);
        if (processEventsUntil(moved, 500))
            return true;
    }
    return false;
}

// A wheel over a page with nothing to scroll (a failed load, a short page) scrolls the screen
// around it; a page that can scroll takes the wheel itself.
TEST_F(LiveChatWebEngineTest, TheWheelScrollsTheScreenWhereThePageCannotScroll)
{
    auto *view = makeView();
    ScrollingScreen screen(view);
    view->setUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/chat").arg(closedPort())));
    ASSERT_TRUE(processEventsUntil([&] { return view->errorMessage().has_value(); }));
    EXPECT_TRUE(wheelUntil(view, [&] { return screen.scrolled() > 0; })) << "the failed page kept the wheel";

    screen.area.verticalScrollBar()->setValue(0);
    view->setUrl(server.url("/page"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/page")) == 1 && !view->isLoading(); }));
    waitForInputToReachThePage(view);
    EXPECT_TRUE(wheelUntil(view, [&] { return screen.scrolled() > 0; })) << "the short page kept the wheel";

    screen.area.verticalScrollBar()->setValue(0);
    view->setUrl(server.url("/tall"));
    ASSERT_TRUE(processEventsUntil([&] { return server.hits(QStringLiteral("/tall")) == 1 && !view->isLoading(); }));
    QWebEnginePage *page = engineView(view)->page();
    waitForInputToReachThePage(view);
    EXPECT_TRUE(wheelUntil(view, [&] { return runScript(page, QStringLiteral("window.scrollY")).toInt() > 0; }));
    EXPECT_EQ(screen.scrolled(), 0);
}

} // namespace
} // namespace live_chat_web_engine_test

} // namespace velmorant::web
