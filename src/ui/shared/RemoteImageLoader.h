#pragma once

#include "platform/CancellationToken.h"
#include "platform/HttpTransport.h"

#include <QByteArray>
#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace velmorant::ui {

// Pictures at addresses the service hands out, fetched over the process's transport: only
// addresses the transport may reach, one request per address and a few at a time (the rest wait
// their turn in the order asked), decoded away from the interface thread to fit a size, the last
// few kept. A picture that cannot be had is never delivered and never asked for again; nothing
// is reported.
class RemoteImageLoader : public QObject
{
    Q_OBJECT
public:
    enum class State { none, loading, loaded, failed };

    static constexpr qint64 maximumReplyBytes = 2 * 1024 * 1024;
    static constexpr std::chrono::milliseconds deadline { 15000 };
    static constexpr int maximumRedirects = 5;
    // Either side larger than this is refused from the header, before any pixel is read.
    static constexpr int maximumSide = 4096;
    static constexpr int cacheCapacity = 32;
    // Requests in flight at once: an order of many lines asks for all its pictures together.
    static constexpr int maximumLoadsAtOnce = 4;

    // Pictures are decoded to fit `fitSize`, never enlarged. Without a transport nothing loads.
    RemoteImageLoader(std::shared_ptr<HttpTransport> transport, QSize fitSize, QObject *parent = nullptr);
    ~RemoteImageLoader() override; // abandons the loads in flight

    // The picture once it has arrived; otherwise starts its one load when the address may be
    // fetched and no earlier load of it failed. imageLoaded(url) follows a success.
    std::optional<QImage> image(const QUrl &url);
    State state(const QUrl &url) const;

    // The request for one picture; every picture request is built here.
    static HttpRequest imageRequest(const QUrl &url);
    // PNG, JPEG, GIF or WebP, told from the content alone; a null image for anything else, for
    // a picture over maximumSide on either side, or one that does not decode.
    static QImage decode(const QByteArray &bytes, QSize fitSize);

Q_SIGNALS:
    void imageLoaded(const QUrl &url);

private:
    void startWaiting();
    QCoro::Task<void> load(QUrl url);

    std::shared_ptr<HttpTransport> m_transport;
    QSize m_fitSize;
    QCache<QUrl, QImage> m_images;
    QSet<QUrl> m_loading; // waiting or in flight
    std::deque<QUrl> m_waiting;
    int m_inFlight = 0;
    bool m_starting = false;
    QSet<QUrl> m_failed;
    CancellationToken m_lifetime;
};

} // namespace velmorant::ui
