/*
 * Tests AdminPanelAccessService, which asks the service API with a GET whether the admin panel is
 * allowed. It answers true only for a 200 whose JSON object holds adminPanelAllowed as the boolean
 * true. The fixture builds the service with a signing bundle of enrollment, clock, random bytes
 * and a serial supplier. Tests switch between unsigned and signed requests by activating an
 * installation and changing serial. Every failure, from a refused signature or unusable key to a
 * silent server, must answer false, and the check must never create or replace a key.
 * FixedAdminPanelAccessChecker is checked to answer the value it was built with.
 */
#include "service/AdminPanelAccessService.h"
#include "service/ServiceAPIFixture.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace admin_panel_access_service_test {

using namespace velmorant;
using namespace velmorant::test;
using namespace std::chrono_literals;

namespace {

const QString accessPath = QStringLiteral("/v1/admin-panel-access");

struct AdminPanelAccessServiceTest : ServiceAPIFixture
{
    // Read through the lambda on every call, so changing serial after makeService changes which
    // installation, if any, a later request is signed for.
    QString serial = QStringLiteral("C02ABC");

    // timeout reaches the service unchanged; FailuresAnswerFalse lowers it to 300ms.
    AdminPanelAccessService makeService(std::chrono::milliseconds timeout = 6s)
    {
        return AdminPanelAccessService(server.baseURL(), transport, timeout,
            AdminPanelAccessService::Signing {
                enrollment, clock, [](int count) { return secureRandomBytes(count); }, [this] { return serial; } });
    }

    // True if any one of the four signing headers is present, so a false result means the request
    // carries no installation data.
    static bool isSigned(const FakeServiceAPI::Request &request)
    {
        return request.hasHeader("X-Velmorant-Installation") || request.hasHeader("X-Velmorant-Timestamp")
            || request.hasHeader("X-Velmorant-Nonce") || request.hasHeader("X-Velmorant-Signature");
    }
};

TEST_F(AdminPanelAccessServiceTest, AnswersTrueOnlyForA200WithTrue)
{
    AdminPanelAccessService service = makeService();
    struct Case
    {
        int status;
        QByteArray body;
        bool allowed;
    };
    // Each false case differs from the first row in one way: a key spelled differently, a string
    // or number instead of a boolean, a bare true, an array around the object, text that is not
    // JSON, an empty body, or a status other than 200 (even 201).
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
        server.script("GET", accessPath, c.status, c.body);
        EXPECT_EQ(await(service.isAdminPanelAllowed()), c.allowed);
    }

    // No installation record: one plain GET each time, nothing of the installation in it.
    ASSERT_EQ(server.requestsTo(accessPath).size(), std::size(cases));
    const auto &request = server.requests().back();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_FALSE(request.hasHeader("Content-Type"));
    EXPECT_FALSE(request.hasHeader("X-Firebase-AppCheck"));
    EXPECT_FALSE(isSigned(request));
    EXPECT_TRUE(request.body.isEmpty());
    // The enrollment key would sit in the keychain under privateKeyService and privateKeyAccount;
    // its absence after all cases shows the unsigned path never creates it.
    EXPECT_FALSE(
        current->item(DeviceEnrollmentService::privateKeyService(), DeviceEnrollmentService::privateKeyAccount()))
        << "the check never makes a key";
}

TEST_F(AdminPanelAccessServiceTest, SignsForThisComputersInstallationAndKeepsTheRecordOn401)
{
    // activate returns the new installation's id; an empty id means activation failed and the rest
    // of the test would prove nothing.
    const QString installation = activate(serial);
    ASSERT_FALSE(installation.isEmpty());
    server.adminPanelReply = { { "adminPanelAllowed", true } };

    // The installation was activated for upper-case C02ABC, and the lower-case supplier still
    // selects it, so serials match without regard to case.
    serial = QStringLiteral("c02abc"); // the profile's serial, in any case
    AdminPanelAccessService service = makeService();
    EXPECT_TRUE(await(service.isAdminPanelAllowed()));
    const FakeServiceAPI::Request signedRequest = server.requests().back();
    EXPECT_EQ(signedRequest.path, accessPath);
    // Matching the activated id confirms the request was signed for this installation.
    EXPECT_EQ(signedRequest.installationID, installation) << "the fake verified the signature";
    EXPECT_EQ(signedRequest.header("Accept"), "application/json");
    EXPECT_FALSE(signedRequest.hasHeader("Content-Type"));

    // A refused signature answers false and deletes nothing.
    server.revoke(installation);
    EXPECT_FALSE(await(service.isAdminPanelAllowed()));
    EXPECT_TRUE(isSigned(server.requests().back()));
    // Both the installation record under the upper-case serial and the activation survive the 401.
    EXPECT_TRUE(current->item(DeviceEnrollmentService::installationService(), QStringLiteral("C02ABC")));
    EXPECT_TRUE(enrollment->hasActivation(serial));

    // Another serial, an empty one or "Unknown": unsigned.
    for (const QString &other : { QStringLiteral("C02OTHER"), QString(), QStringLiteral("Unknown") }) {
        serial = other;
        EXPECT_TRUE(await(service.isAdminPanelAllowed())) << other.toStdString();
        EXPECT_FALSE(isSigned(server.requests().back())) << other.toStdString();
    }
}

TEST_F(AdminPanelAccessServiceTest, AKeyThatCannotSignAnswersFalseWithoutAsking)
{
    activate(serial);
    server.adminPanelReply = { { "adminPanelAllowed", true } };
    AdminPanelAccessService service = makeService();
    // Counts only requests to the access path, so zero proves each failure happened before any
    // network call.
    const auto asked = [&] { return server.requestsTo(accessPath).size(); };

    // The key is gone: it is not made again here.
    current->items.erase(
        { DeviceEnrollmentService::privateKeyService(), DeviceEnrollmentService::privateKeyAccount() });
    EXPECT_FALSE(await(service.isAdminPanelAllowed()));
    EXPECT_EQ(asked(), 0u);
    EXPECT_FALSE(
        current->item(DeviceEnrollmentService::privateKeyService(), DeviceEnrollmentService::privateKeyAccount()));

    // An unreadable key is not replaced.
    current->items[{ DeviceEnrollmentService::privateKeyService(), DeviceEnrollmentService::privateKeyAccount() }]
        = QByteArray(7, 'x');
    EXPECT_FALSE(await(service.isAdminPanelAllowed()));
    EXPECT_EQ(asked(), 0u);
    EXPECT_EQ(current->item(DeviceEnrollmentService::privateKeyService(), DeviceEnrollmentService::privateKeyAccount()),
        QByteArray(7, 'x'));

    // The keychain refuses.
    current->refuse(FakeKeychainStore::Step::read, DeviceEnrollmentService::privateKeyService());
    EXPECT_FALSE(await(service.isAdminPanelAllowed()));
    EXPECT_EQ(asked(), 0u);
}

TEST_F(AdminPanelAccessServiceTest, FailuresAnswerFalse)
{
    // A server that accepts the connection and never answers: false once the time-out passes.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QUrl silentURL(QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort()));
    QElapsedTimer elapsed;
    elapsed.start();
    // The port accepts TCP connections but never replies, so only the 300ms time-out ends the
    // call. The 250ms lower bound leaves 50ms of timer slack, and the 5000ms upper bound rules out
    // the 6s default.
    EXPECT_FALSE(await(AdminPanelAccessService(silentURL, transport, 300ms).isAdminPanelAllowed()));
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_LT(elapsed.elapsed(), 5000);

    // The fake holding its answer back.
    server.script("GET", accessPath, 0);
    elapsed.restart();
    // The same 300ms time-out must also end a request the fake has accepted but not answered.
    EXPECT_FALSE(await(makeService(300ms).isAdminPanelAllowed()));
    EXPECT_LT(elapsed.elapsed(), 5000);

    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QUrl closedURL(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    // Closing after listen leaves a known port that nothing listens on, so the connection is
    // refused.
    closed.close();
    EXPECT_FALSE(await(AdminPanelAccessService(closedURL, transport, 6s).isAdminPanelAllowed()));

    // An address this build may not reach.
    EXPECT_FALSE(await(AdminPanelAccessService(QUrl("ftp://127.0.0.1"), transport, 6s).isAdminPanelAllowed()));
}

TEST(FixedAdminPanelAccessChecker, AnswersItsValue)
{
    EXPECT_TRUE(await(FixedAdminPanelAccessChecker(true).isAdminPanelAllowed()));
    EXPECT_FALSE(await(FixedAdminPanelAccessChecker(false).isAdminPanelAllowed()));
}

} // namespace

} // namespace admin_panel_access_service_test
