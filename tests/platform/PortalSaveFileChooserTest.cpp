/*
 * Checks the portal-backed save chooser against a Python script that owns the portal's bus name on
 * a private session bus. A separate control connection tells that script which response code and
 * URI to answer with. The same connection reads back, as JSON, the options of the last request the
 * script received. The chooser always gets its own connection. The tests cover how responses map
 * to choices, the title, proposed name and filters that are sent, and the case where nothing owns
 * the portal name.
 */
#include "platform/PortalSaveFileChooser.h"

#include "support/Await.h"
#include "support/PrivateBus.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace portal_save_file_chooser_test {

using namespace velmorant;

namespace {

class PortalSaveFile : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skips instead of failing when the private bus cannot run or the script cannot claim the
        // portal name.
        if (!bus.isRunning()
            || !bus.startService(VELMORANT_TEST_FIXTURES "/platform/fake_portal.py", "org.freedesktop.portal.Desktop"))
            GTEST_SKIP() << "no private D-Bus with Python stand-ins on this machine";
        control = bus.connect("control");
    }

    // Sets the reply the script gives to the next request: a portal response code and the URI it
    // returns.
    void setAnswer(uint response, const QString &uri)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.velmorant.Test", "SetAnswer");
        call << response << uri;
        control.call(call);
    }
    QJsonObject lastRequest()
    {
        // A failed reply yields an empty string, which parses to an empty object, so the later
        // field checks fail without crashing.
        const QDBusReply<QString> reply = control.call(QDBusMessage::createMethodCall(
            "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", "org.velmorant.Test", "LastRequest"));
        return QJsonDocument::fromJson(reply.value().toUtf8()).object();
    }

    const SaveFileRequest request { "Export Battery Report", "Velmorant-Battery-Report-2026-03-01-0930.txt",
        "text/plain", "*.txt", "Plain text" };
    test::PrivateBus bus;
    // Built with an empty connection name and replaced in SetUp once the bus is known to run.
    QDBusConnection control { QString() };
};

TEST_F(PortalSaveFile, ReturnsTheChosenLocalFile)
{
    // The URI carries the space percent-encoded, but the expected choice is built from the decoded
    // local path.
    setAnswer(0, "file:///home/owner/Documents/My%20Report.txt");
    PortalSaveFileChooser chooser(bus.connect("chooser"));
    EXPECT_EQ(test::await(chooser.chooseSaveLocation(request)),
        SaveFileChoice::chosen(QUrl::fromLocalFile("/home/owner/Documents/My Report.txt")));

    const QJsonObject sent = lastRequest();
    EXPECT_EQ(sent["title"].toString(), request.title);
    EXPECT_EQ(sent["current_name"].toString(), request.proposedName);
    // Filters go out as a list of (label, patterns) pairs, with each pattern tagged 1 for a MIME
    // type and 0 for a glob; the MIME type comes first.
    EXPECT_EQ(QJsonDocument(sent["filters"].toArray()).toJson(QJsonDocument::Compact),
        R"([["Plain text",[[1,"text/plain"],[0,"*.txt"]]]])");
}

TEST_F(PortalSaveFile, AnswersByResponse)
{
    struct Row
    {
        const char *name;
        uint response;
        QString uri;
        SaveFileChoice expected;
    };
    // Response 1 is a cancel and 2 means the portal ended the dialog. A 0 with no URI also counts
    // as a cancel. A non-file URI is still returned as chosen.
    const Row rows[] = {
        { "cancelled", 1, "", SaveFileChoice::cancelled() },
        { "ended by the portal", 2, "", SaveFileChoice::unavailable() },
        { "chosen without a file", 0, "", SaveFileChoice::cancelled() },
        // The caller decides what to do with a file it cannot write directly.
        { "not a local file", 0, "sftp://host/report.txt", SaveFileChoice::chosen(QUrl("sftp://host/report.txt")) },
    };
    // One chooser answers every row, so these rows also check that it can be reused after each
    // answer.
    PortalSaveFileChooser chooser(bus.connect("chooser"));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        setAnswer(row.response, row.uri);
        EXPECT_EQ(test::await(chooser.chooseSaveLocation(request)), row.expected);
    }
}

// With no process owning the portal name on this bus, the chooser answers unavailable.
TEST(PortalSaveFileWithoutPortal, IsUnavailable)
{
    test::PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private D-Bus on this machine";
    PortalSaveFileChooser chooser(bus.connect("lonely"));
    EXPECT_EQ(test::await(chooser.chooseSaveLocation({ "t", "r.txt", "text/plain", "*.txt", "Plain text" })),
        SaveFileChoice::unavailable());
}

} // namespace

} // namespace portal_save_file_chooser_test
