/*
 * Runs a loopback HTTP server on a port the system picks. It records each request in arrival order
 * and answers it with the next status queued by failNext, or 204 when the queue is empty.
 */
#include "support/FakeAnalyticsCollector.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>

#include <stdexcept>

namespace velmorant::test {

QJsonObject FakeAnalyticsCollector::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

FakeAnalyticsCollector::FakeAnalyticsCollector()
{
    // Port 0 asks the system for a free port. A result of 0 means listening failed, so
    // construction throws.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        throw std::runtime_error("the fake analytics collector cannot listen");
}

QUrl FakeAnalyticsCollector::endpoint() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/mp/collect").arg(m_port));
}

bool FakeAnalyticsCollector::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    Request recorded;
    recorded.method = request.method() == QHttpServerRequest::Method::Post ? "POST" : "OTHER";
    recorded.url = request.url();
    recorded.contentType = request.value("Content-Type");
    recorded.body = request.body();
    m_requests.push_back(recorded);

    // Queued statuses are used first in, first out, one per request. After failNext(500), two
    // requests get 500 and then 204.
    int status = 204;
    if (!m_statuses.empty()) {
        status = m_statuses.front();
        m_statuses.pop_front();
    }
    responder.write(static_cast<QHttpServerResponder::StatusCode>(status));
    // Returning true marks every request as handled, whatever its path.
    return true;
}

void FakeAnalyticsCollector::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace velmorant::test
