#include "service/AdminPanelAccessService.h"
#include "support/Await.h"
#include "support/ScriptedHttpServer.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

using namespace velmorant;
using namespace std::chrono_literals;

namespace {

const QString accessPath = QStringLiteral("/v1/admin-panel-access");

TEST(AdminPanelAccessService, AnswersTrueOnlyForA200WithTrue)
{
    test::ScriptedHttpServer server;
    AdminPanelAccessService service(server.baseURL(), std::make_shared<HttpTransport>(), 6s);
    struct Case
    {
        int status;
        QByteArray body;
        bool allowed;
    };
    const Case cases[] = {
        { 200, R"({"adminPanelAllowed":true})", true },
        { 200, R"({"adminPanelAllowed":true,"other":1})", true },
        { 200, R"({"adminPanelAllowed":false})", false },
        { 200, "{}", false },
        { 200, R"({"admin_panel_allowed":true})", false },
        { 200, R"({"adminPanelAllowed":"true"})", false },
        { 200, R"({"adminPanelAllowed":1})", false },
        { 200, "true", false },
        { 200, R"([{"adminPanelAllowed":true}])", false },
        { 200, "not json", false },
        { 200, "", false },
        { 403, R"({"adminPanelAllowed":true})", false },
        { 500, R"({"adminPanelAllowed":true})", false },
        { 201, R"({"adminPanelAllowed":true})", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << " " << c.body.toStdString());
        server.setReply(accessPath, c.status, c.body);
        EXPECT_EQ(test::await(service.isAdminPanelAllowed()), c.allowed);
    }

    const auto &request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.path, accessPath);
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_FALSE(request.hasHeader("X-Firebase-AppCheck"));
    EXPECT_FALSE(request.hasHeader("X-Velmorant-Installation"));
    EXPECT_TRUE(request.body.isEmpty());
}

TEST(AdminPanelAccessService, FailuresAnswerFalse)
{
    auto transport = std::make_shared<HttpTransport>();

    // A server that accepts the connection and never answers: false once the time-out passes.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QUrl silentURL(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()));
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_FALSE(test::await(AdminPanelAccessService(silentURL, transport, 300ms).isAdminPanelAllowed()));
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_LT(elapsed.elapsed(), 5000);

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl closedURL(QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
    closed.close();
    EXPECT_FALSE(test::await(AdminPanelAccessService(closedURL, transport, 6s).isAdminPanelAllowed()));

    // An address this build may not reach.
    EXPECT_FALSE(test::await(AdminPanelAccessService(QUrl("ftp://127.0.0.1/"), transport, 6s).isAdminPanelAllowed()));
}

TEST(FixedAdminPanelAccessChecker, AnswersItsValue)
{
    EXPECT_TRUE(test::await(FixedAdminPanelAccessChecker(true).isAdminPanelAllowed()));
    EXPECT_FALSE(test::await(FixedAdminPanelAccessChecker(false).isAdminPanelAllowed()));
}

} // namespace
