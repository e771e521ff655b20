#pragma once

#include <QAbstractHttpServer>
#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

#include <deque>
#include <vector>

namespace velmorant::test {

// A local stand-in for the analytics collection endpoint on 127.0.0.1: records every request and
// answers 204, or the statuses queued with failNext.
class FakeAnalyticsCollector : public QAbstractHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QUrl url;
        QByteArray contentType;
        QByteArray body;

        QJsonObject json() const;
        QString queryItem(const QString &name) const { return QUrlQuery(url).queryItemValue(name, QUrl::FullyDecoded); }
    };

    FakeAnalyticsCollector();

    QUrl endpoint() const; // http://127.0.0.1:<port>/mp/collect
    const std::vector<Request> &requests() const { return m_requests; }
    void failNext(int status) { m_statuses.push_back(status); }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    std::vector<Request> m_requests;
    std::deque<int> m_statuses;
};

} // namespace velmorant::test
