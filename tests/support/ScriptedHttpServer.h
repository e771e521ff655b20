#pragma once

#include <QAbstractHttpServer>
#include <QUrl>

#include <deque>
#include <map>
#include <vector>

namespace velmorant::test {

// A local HTTP server on 127.0.0.1 that answers each path with scripted replies and logs every request.
class ScriptedHttpServer : public QAbstractHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QString path;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
    };
    struct Reply
    {
        int status = 200;
        QByteArray body;
    };

    ScriptedHttpServer();

    QUrl baseURL() const; // http://127.0.0.1:<port>/
    // Every later request to the path ("/v1/…") gets this reply until another is set.
    void setReply(const QString &path, int status, const QByteArray &body = {});
    const std::vector<Request> &requests() const { return m_requests; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    std::map<QString, Reply> m_replies;
    std::vector<Request> m_requests;
};

} // namespace velmorant::test
