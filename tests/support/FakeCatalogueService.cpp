/*
 * Stands in locally for the catalogue query service. The constructor loads a fixture catalogue
 * from JSON and then listens on a loopback port, and makeConnector() builds a connector that
 * targets that port. Each request is recorded first. It is then checked for the expected path,
 * project and POST method, and answered from the canned-reply queue if that holds anything.
 * Otherwise answer() filters the fixture tables by the operation's variables.
 */
#include "support/FakeCatalogueService.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QRegularExpression>

#include <stdexcept>

namespace velmorant::test {

QByteArray FakeCatalogueService::Request::header(const QByteArray &name) const
{
    // Matches names case-insensitively and returns the first hit. A missing header gives an empty
    // array, which looks the same as an empty value.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

FakeCatalogueService::FakeCatalogueService(const QString &fixtureFile, QString projectId)
    : m_projectId(std::move(projectId))
{
    // An empty path falls back to the fixture under the compile-time VELMORANT_TEST_FIXTURES
    // folder.
    QFile file(
        fixtureFile.isEmpty() ? QStringLiteral(VELMORANT_TEST_FIXTURES "/catalogue/catalogue.json") : fixtureFile);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("the fixture catalogue cannot be read");
    // Malformed JSON yields an empty object, so every table is empty and nothing is thrown.
    m_catalogue = QJsonDocument::fromJson(file.readAll()).object();
    // The file is read before listening, so a missing fixture throws before a port is taken.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        throw std::runtime_error("the fake catalogue service cannot listen");
}

qsizetype FakeCatalogueService::requestCount(const QString &operationName) const
{
    // Counts every recorded request, including those later rejected with 404 or 405.
    return std::count_if(m_requests.begin(), m_requests.end(),
        [&](const Request &request) { return request.operationName == operationName; });
}

void FakeCatalogueService::enqueueReply(int status, const QByteArray &body)
{
    m_cannedReplies.emplace_back(status, body);
}

void FakeCatalogueService::enqueueReply(int status, const QJsonObject &body)
{
    enqueueReply(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

void FakeCatalogueService::failNext(int count, int status)
{
    // Each failure is a separate canned reply. failNext(2, 503) fails the next two valid-path
    // POSTs, after which fixture answers resume.
    for (int i = 0; i < count; ++i)
        enqueueReply(status, QJsonObject { { "error", QJsonObject { { "message", "The service is unavailable." } } } });
}

std::shared_ptr<VelmorantConnector> FakeCatalogueService::makeConnector(std::shared_ptr<HttpTransport> transport,
    std::shared_ptr<AttestationTokenProvider> attestation, DataConnectClient::SecondsSource uptime) const
{
    auto client = std::make_shared<DataConnectClient>(DataConnectApp { projectId(), apiKey() },
        VelmorantConnector::connectorConfig(), VelmorantConnector::defaultSettings(), std::move(transport),
        std::move(attestation), std::move(uptime));
    auto connector = std::make_shared<VelmorantConnector>(std::move(client));
    if (!connector->redirectToEmulator(QStringLiteral("127.0.0.1"), m_port))
        throw std::runtime_error("the emulator redirect was refused");
    return connector;
}

static QStringList texts(const QJsonValue &value)
{
    // Non-string items become empty strings, and a value that is not an array gives an empty list.
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list.append(item.toString());
    return list;
}

// Rows of one table whose field matches, in fixture order.
static QJsonArray rowsWhere(const QJsonArray &table, const QString &field, const QStringList &accepted)
{
    // Uses exact string comparison and keeps duplicates. A row that lacks the field reads as ""
    // and is kept only if "" is accepted.
    QJsonArray rows;
    for (const QJsonValue &row : table) {
        if (accepted.contains(row.toObject().value(field).toString()))
            rows.append(row);
    }
    return rows;
}

QJsonObject FakeCatalogueService::answer(const QString &operationName, const QJsonObject &variables, int *status) const
{
    *status = 200;
    QJsonObject data;
    // For example, orderNumbers ["A1"] returns every orvSerials row whose orderNumber is "A1".
    if (operationName == QLatin1String("FindOrvSerials")) {
        data.insert("orvSerials",
            rowsWhere(
                m_catalogue.value("orvSerials").toArray(), "orderNumber", texts(variables.value("orderNumbers"))));
    } else if (operationName == QLatin1String("ListOrvProductsByIds")) {
        data.insert("orvProducts",
            rowsWhere(m_catalogue.value("orvProducts").toArray(), "productId", texts(variables.value("productIds"))));
    } else if (operationName == QLatin1String("ListOrvVariationsByProduct")) {
        data.insert("orvVariations",
            rowsWhere(m_catalogue.value("orvVariations").toArray(), "productId",
                { variables.value("productId").toString() }));
    } else if (operationName == QLatin1String("GetTradeInHashModifier")) {
        data.insert("tradeInHashModifiers",
            rowsWhere(
                m_catalogue.value("tradeInHashModifiers").toArray(), "hash", { variables.value("hash").toString() }));
    } else {
        *status = 400;
        // Unknown operations get status 400 with an error object and no data.
        return { { "error", QJsonObject { { "message", "Unknown operation " + operationName } } } };
    }
    return { { "data", data } };
}

bool FakeCatalogueService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Compiled once. Capture 1 is the project segment, which is compared with projectId().
    static const QRegularExpression path(QStringLiteral(
        "^/v1/projects/([^/]+)/locations/europe-west2/services/velmorant/connectors/velmorant:executeQuery$"));
    QHttpServerResponder responder = makeResponder(request, socket);

    Request recorded;
    recorded.method = request.method() == QHttpServerRequest::Method::Post ? "POST" : "OTHER";
    recorded.path = request.url().path();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // The body is parsed whatever the method. A non-JSON body leaves operationName empty.
    const QJsonObject body = QJsonDocument::fromJson(recorded.body).object();
    recorded.operationName = body.value("operationName").toString();
    recorded.variables = body.value("variables").toObject();
    m_requests.push_back(recorded);

    const auto match = path.match(recorded.path);
    // The path is checked before the method, so a GET to a wrong path gets 404, not 405.
    if (!match.hasMatch() || match.captured(1) != projectId()) {
        responder.write(QHttpServerResponder::StatusCode::NotFound);
        return true;
    }
    if (recorded.method != "POST") {
        responder.write(QHttpServerResponder::StatusCode::MethodNotAllowed);
        return true;
    }
    // Canned replies take priority over answer() whatever the operation, but only requests that
    // pass both checks consume them.
    if (!m_cannedReplies.empty()) {
        const auto [status, reply] = m_cannedReplies.front();
        m_cannedReplies.pop_front();
        responder.write(reply, "application/json", static_cast<QHttpServerResponder::StatusCode>(status));
        return true;
    }
    int status = 200;
    const QJsonObject reply = answer(recorded.operationName, recorded.variables, &status);
    // The status is 200, or 400 for an unknown operation.
    responder.write(QJsonDocument(reply), static_cast<QHttpServerResponder::StatusCode>(status));
    return true;
}

void FakeCatalogueService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Every request is already handled above, so this answers 404 only if reached some other way.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace velmorant::test
