#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QUrl>

#include <utility>

namespace velmorant::test {

// One web page served on loopback at every path, such as a live chat the real application opens;
// counts the requests for it.
class LoopbackPage : public QAbstractHttpServer
{
public:
    explicit LoopbackPage(QByteArray html)
        : m_html(std::move(html))
    {
        m_port = listen(QHostAddress::LocalHost, 0);
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/chat").arg(m_port)); }
    int requests = 0;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        ++requests;
        makeResponder(request, socket).write(m_html, "text/html", QHttpServerResponder::StatusCode::Ok);
        return true;
    }
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    QByteArray m_html;
    quint16 m_port = 0;
};

} // namespace velmorant::test
