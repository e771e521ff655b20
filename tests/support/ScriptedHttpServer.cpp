/*
 * Records every request the local server receives (method, path, headers and body) and answers it
 * from the reply table, matched on the exact path, with 404 when no reply is set for it. The
 * constructor lets the system choose a free port, and baseURL builds the address from it.
 */
#include "support/ScriptedHttpServer.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>

#include <stdexcept>

namespace velmorant::test {

QByteArray ScriptedHttpServer::Request::header(const QByteArray &name) const
{
    // Names match case-insensitively and the first match wins; an empty array comes back when
    // there is none, so hasHeader is needed to tell a missing header from an empty one.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool ScriptedHttpServer::Request::hasHeader(const QByteArray &name) const
{
    return std::any_of(headers.begin(), headers.end(),
        [&](const auto &entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

ScriptedHttpServer::ScriptedHttpServer()
{
    // Port 0 asks the system for any free port; a result of 0 means listening failed.
    m_port = listen(QHostAddress::LocalHost, 0);
    if (m_port == 0)
        throw std::runtime_error("the scripted server cannot listen");
}

QUrl ScriptedHttpServer::baseURL() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_port));
}

void ScriptedHttpServer::setReply(const QString &path, int status, const QByteArray &body)
{
    m_replies[path] = { status, body };
}

bool ScriptedHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    Request recorded;
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        recorded.method = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        recorded.method = "POST";
        break;
    // Methods other than GET and POST are all logged as "OTHER".
    default:
        recorded.method = "OTHER";
        break;
    }
    // The URL path excludes the query, so "/v1/x?a=1" is logged as, and matched against, "/v1/x".
    recorded.path = request.url().path();
    recorded.headers = request.headers();
    recorded.body = request.body();
    // Logged before the reply look-up, so unanswered requests appear in requests() too.
    m_requests.push_back(recorded);

    const auto reply = m_replies.find(recorded.path);
    if (reply == m_replies.end()) {
        responder.write(QHttpServerResponder::StatusCode::NotFound);
        return true;
    }
    responder.write(
        reply->second.body, "application/json", static_cast<QHttpServerResponder::StatusCode>(reply->second.status));
    return true;
}

void ScriptedHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}

} // namespace velmorant::test
