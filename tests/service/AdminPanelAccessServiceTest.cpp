#include "service/AdminPanelAccessService.h"
#include "support/Await.h"
#include "support/ScriptedHttpServer.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <map>
#include <stdexcept>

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

// Installation records by serial number and recorded signing requests.
class FakeAdminRequestSigning : public AdminRequestSigning
{
public:
    std::optional<QString> installationID(const QString &serialNumber) override
    {
        lookedUp.append(serialNumber);
        const auto found = records.find(serialNumber);
        return found == records.end() ? std::nullopt : std::optional(found->second);
    }
    Headers signedHeaders(
        const QByteArray &method, const QString &path, const QByteArray &body, const QString &installationID) override
    {
        signedRequests.append(method + ' ' + path.toUtf8() + ' ' + body + ' ' + installationID.toUtf8());
        if (keyUnusable)
            throw std::runtime_error("the stored key cannot sign");
        return { { "X-Velmorant-Installation", installationID.toUtf8() }, { "X-Velmorant-Signature", "signed" } };
    }

    std::map<QString, QString> records;
    bool keyUnusable = false;
    QStringList lookedUp;
    QList<QByteArray> signedRequests;
};

TEST(AdminPanelAccessService, SignsOnlyForASerialWithAnInstallationRecord)
{
    test::ScriptedHttpServer server;
    server.setReply(accessPath, 200, R"({"adminPanelAllowed":true})");
    auto signing = std::make_shared<FakeAdminRequestSigning>();
    signing->records.emplace("C02XYZ", "inst-1");
    QString serial;
    AdminPanelAccessService service(
        server.baseURL(), std::make_shared<HttpTransport>(), 6s, signing, [&serial] { return serial; });

    struct Case
    {
        QString serial;
        bool signedRequest;
        QStringList lookedUp;
    };
    const Case cases[] = {
        { "c02xyz", true, { "C02XYZ" } },
        { "C02OTHER", false, { "C02OTHER" } },
        { "", false, {} },
        { "Unknown", false, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial.toStdString());
        serial = c.serial;
        signing->lookedUp.clear();
        signing->signedRequests.clear();
        const std::size_t before = server.requests().size();
        EXPECT_TRUE(test::await(service.isAdminPanelAllowed()));
        ASSERT_EQ(server.requests().size(), before + 1);
        const auto &request = server.requests().back();
        EXPECT_EQ(signing->lookedUp, c.lookedUp);
        EXPECT_EQ(request.hasHeader("X-Velmorant-Installation"), c.signedRequest);
        EXPECT_EQ(request.hasHeader("X-Velmorant-Signature"), c.signedRequest);
        if (c.signedRequest) {
            EXPECT_EQ(signing->signedRequests, QList<QByteArray> { "GET /v1/admin-panel-access  inst-1" });
            EXPECT_EQ(request.header("X-Velmorant-Installation"), "inst-1");
        }
        EXPECT_EQ(request.header("Accept"), "application/json");
        EXPECT_FALSE(request.hasHeader("Content-Type"));
    }

    // A key that cannot sign answers false without asking.
    serial = "C02XYZ";
    signing->keyUnusable = true;
    const std::size_t before = server.requests().size();
    EXPECT_FALSE(test::await(service.isAdminPanelAllowed()));
    EXPECT_EQ(server.requests().size(), before);
}

TEST(FixedAdminPanelAccessChecker, AnswersItsValue)
{
    EXPECT_TRUE(test::await(FixedAdminPanelAccessChecker(true).isAdminPanelAllowed()));
    EXPECT_FALSE(test::await(FixedAdminPanelAccessChecker(false).isAdminPanelAllowed()));
}

} // namespace
