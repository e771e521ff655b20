// The web pages where the web-engine module or the profile's folders are not to be had.
#include "webview/WebContent.h"
#include "support/FakeFileOpener.h"
#include "support/LogCapture.h"
#include "support/ManualClock.h"
#include "webview/LiveChatController.h"

#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmorant::web {

namespace web_content_test {
namespace {

const QUrl chat(QStringLiteral("https://chat.test/room"));

ui::LinkConfig chatLinks()
{
    ui::LinkConfig links;
    links.liveChatURL = chat;
    return links;
}

// The view's state once the screen hands in the chat address.
std::optional<QString> failureAfterLoading(ui::WebContentView *view)
{
    int changes = 0;
    QObject::connect(view, &ui::WebContentView::loadStateChanged, [&] { ++changes; });
    view->setUrl(chat);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(view->isLoading());
    return view->errorMessage();
}

TEST(WebContentTest, AModuleThatCannotBeLoadedGivesItsTextInPlaceOfThePageAndALogLine)
{
    QTemporaryDir folder;
    const QString notALibrary = folder.filePath(QStringLiteral("libvelmorant_webengine.so"));
    QFile text(notALibrary);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a library\n");
    text.close();
    // A shared library of another kind: loads, but has no entry of this version.
    const QString otherLibrary = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6");
    ASSERT_TRUE(QFile::exists(otherLibrary)) << qPrintable(otherLibrary);

    for (const QString &path : { folder.filePath(QStringLiteral("missing/libvelmorant_webengine.so")), notALibrary,
             otherLibrary, QStringLiteral("libvelmorant_webengine.so"), QString() }) {
        SCOPED_TRACE(path.toStdString());
        test::LogCapture log(QStringLiteral("com.pennavorthltd.Velmorant.WebView"));
        WebContent content(chatLinks(), std::make_shared<test::FakeFileOpener>(),
            std::make_shared<test::ManualClock>(Date { 0 }, 100), path);
        std::unique_ptr<ui::WebContentView> first(content.factory()(nullptr));
        EXPECT_EQ(failureAfterLoading(first.get()), WebContent::moduleFailureText());
        EXPECT_FALSE(content.hasEngine());
        ASSERT_EQ(log.count(QStringLiteral("The web-engine module cannot be loaded: ")), 1)
            << qPrintable(log.messages().join(QLatin1Char('\n')));
        // Tried once: the next page fails the same way without another attempt.
        std::unique_ptr<ui::WebContentView> second(content.factory()(nullptr));
        EXPECT_EQ(failureAfterLoading(second.get()), WebContent::moduleFailureText());
        EXPECT_EQ(log.messages().size(), 1);
    }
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
        std::make_shared<test::ManualClock>(Date { 0 }, 100), folder.filePath(QStringLiteral("never-reached.so")));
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

} // namespace
} // namespace web_content_test

} // namespace velmorant::web
