#pragma once

#include "catalogue/VelmorantConnector.h"

#include <QAbstractHttpServer>
#include <QJsonArray>
#include <QJsonObject>

#include <deque>
#include <memory>
#include <vector>

namespace velmorant::test {

// A local stand-in for the hosted catalogue on 127.0.0.1 (random port): answers the connector's four
// queries from a fixture catalogue, records every request, and can be told to answer the next
// requests with canned replies.
class FakeCatalogueService : public QAbstractHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        QString operationName;
        QJsonObject variables;

        QByteArray header(const QByteArray &name) const;
    };

    // Loads tests/fixtures/catalogue/catalogue.json unless given another file; answers the queries
    // of `projectId` alone (the build's own for a redirected application); listens at once.
    explicit FakeCatalogueService(const QString &fixtureFile = {}, QString projectId = defaultProjectId());

    quint16 port() const { return m_port; }
    const std::vector<Request> &requests() const { return m_requests; }
    qsizetype requestCount(const QString &operationName) const;
    void clearRequests() { m_requests.clear(); }

    // The fixture's tables by the service's row-list names ("orvSerials", "orvProducts", ...).
    QJsonObject &catalogue() { return m_catalogue; }

    // The next requests are answered with these, in order, before the catalogue answers again.
    void enqueueReply(int status, const QByteArray &body);
    void enqueueReply(int status, const QJsonObject &body);
    void failNext(int count, int status = 503);

    // A connector whose client is redirected here (this service's project, key "test-key").
    std::shared_ptr<VelmorantConnector> makeConnector(std::shared_ptr<HttpTransport> transport,
        std::shared_ptr<AttestationTokenProvider> attestation = {}, DataConnectClient::SecondsSource uptime = {}) const;

    static QString defaultProjectId() { return QStringLiteral("velmorant-test"); }
    const QString &projectId() const { return m_projectId; }
    static QString apiKey() { return QStringLiteral("test-key"); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    QJsonObject answer(const QString &operationName, const QJsonObject &variables, int *status) const;

    QString m_projectId;
    QJsonObject m_catalogue;
    quint16 m_port = 0;
    std::vector<Request> m_requests;
    std::deque<std::pair<int, QByteArray>> m_cannedReplies;
};

} // namespace velmorant::test
