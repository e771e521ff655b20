/*
 * Loads remote pictures on demand. image() answers from the cache, or queues the address once, and
 * startWaiting() drains the queue into at most maximumLoadsAtOnce concurrent load() coroutines.
 * Each load sends one request through the shared transport and decodes the body on a thread-pool
 * thread. It then records the picture in the cache or the address in the failed set, and frees its
 * slot for the next waiting address. An address the cache has evicted reads as none again and is
 * fetched anew.
 */
#include "ui/shared/RemoteImageLoader.h"

#include <QBuffer>
#include <QFuture>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace velmorant::ui {

namespace {

// The reader plugin for the content's signature; empty for anything but the four picture
// formats (an installed SVG plugin would otherwise parse remote XML).
QByteArray remotePictureFormat(const QByteArray &bytes)
{
    // Only the leading signature decides the format; the reply's content type plays no part.
    if (bytes.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
        return QByteArrayLiteral("png");
    if (bytes.startsWith(QByteArrayLiteral("\xff\xd8\xff")))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith(QByteArrayLiteral("GIF87a")) || bytes.startsWith(QByteArrayLiteral("GIF89a")))
        return QByteArrayLiteral("gif");
    // The tag is checked at offset 8, past the RIFF size field; a body too short gives a shorter
    // mid() and no match.
    if (bytes.startsWith(QByteArrayLiteral("RIFF")) && bytes.mid(8, 4) == QByteArrayLiteral("WEBP"))
        return QByteArrayLiteral("webp");
    return {};
}

} // namespace

RemoteImageLoader::RemoteImageLoader(std::shared_ptr<HttpTransport> transport, QSize fitSize, QObject *parent)
    : QObject(parent)
    , m_transport(std::move(transport))
    , m_fitSize(fitSize)
    , m_images(cacheCapacity)
{
}

RemoteImageLoader::~RemoteImageLoader()
{
    m_lifetime.cancel();
}

std::optional<QImage> RemoteImageLoader::image(const QUrl &url)
{
    // A hit returns a copy of the cached image; QImage shares its pixel data implicitly, so the
    // copy is cheap.
    if (const QImage *cached = m_images.object(url))
        return *cached;
    if (m_loading.contains(url) || m_failed.contains(url))
        return std::nullopt;
    // A refused address is marked failed at once, so later calls return nothing without asking the
    // transport again.
    if (!m_transport || !HttpTransport::isAllowedURL(url)) {
        m_failed.insert(url);
        return std::nullopt;
    }
    m_loading.insert(url);
    m_waiting.push_back(url);
    startWaiting();
    return std::nullopt;
}

void RemoteImageLoader::startWaiting()
{
    // A load that ends at once comes back here; the loop already running starts the next.
    if (m_starting)
        return;
    m_starting = true;
    // Example: with four loads in flight, a fifth address stays in m_waiting until a load finishes
    // and calls startWaiting again.
    while (m_inFlight < maximumLoadsAtOnce && !m_waiting.empty()) {
        QUrl url = std::move(m_waiting.front());
        m_waiting.pop_front();
        // The count rises before load() runs, because a load that ends synchronously decrements it
        // inside this loop.
        ++m_inFlight;
        load(std::move(url));
    }
    m_starting = false;
}

RemoteImageLoader::State RemoteImageLoader::state(const QUrl &url) const
{
    if (m_images.contains(url))
        return State::loaded;
    if (m_loading.contains(url))
        return State::loading;
    if (m_failed.contains(url))
        return State::failed;
    return State::none;
}

HttpRequest RemoteImageLoader::imageRequest(const QUrl &url)
{
    HttpRequest request;
    request.url = url;
    request.headers.append(qMakePair(QByteArray("Accept"), QByteArray("image/png, image/jpeg, image/gif, image/webp")));
    request.timeout = deadline;
    request.deadline = deadline;
    request.maxReplyBytes = maximumReplyBytes;
    // Storefront pictures may sit behind a content host: a few hops, each checked by the transport.
    request.maxRedirects = maximumRedirects;
    request.allowCrossOriginRedirects = true;
    return request;
}

QImage RemoteImageLoader::decode(const QByteArray &bytes, QSize fitSize)
{
    const QByteArray format = remotePictureFormat(bytes);
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // The size comes from the header, so an oversized picture is refused before its pixels are
    // allocated; an unknown size is refused too.
    if (!size.isValid() || size.width() > maximumSide || size.height() > maximumSide)
        return {};
    // Pictures only shrink. Example: 2000×1000 into 400×400 becomes 400×200. expandedTo keeps a
    // very thin picture at least one pixel on each side.
    if (fitSize.isValid() && (size.width() > fitSize.width() || size.height() > fitSize.height()))
        reader.setScaledSize(size.scaled(fitSize, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image;
    if (!reader.read(&image))
        return {};
    return image;
}

QCoro::Task<void> RemoteImageLoader::load(QUrl url)
{
    // The loader may be destroyed while the coroutine is suspended. The guard and the copies taken
    // below keep the steps before the check from needing it.
    QPointer<RemoteImageLoader> self(this);
    const std::shared_ptr<HttpTransport> transport = m_transport;
    const CancellationToken token = m_lifetime;
    const QSize fitSize = m_fitSize;
    QImage picture;
    try {
        auto sending = transport->send(imageRequest(url), token);
        const HttpResponse response = co_await std::move(sending);
        // Any status other than 200 leaves the picture null, so the address is recorded as failed.
        if (response.status == 200 && !token.isCancelled()) {
            // Named first: g++ 12 destroys the temporaries of a co_await on a QFuture twice.
            QFuture<QImage> decoding = QtConcurrent::run(&RemoteImageLoader::decode, response.body, fitSize);
            picture = co_await decoding;
        }
    } catch (...) {
        // A picture that cannot be had leaves its placeholder.
    }
    // With the loader gone there are no counters or sets left to update.
    if (!self)
        co_return;
    --m_inFlight;
    m_loading.remove(url);
    const bool loaded = !picture.isNull();
    if (loaded)
        m_images.insert(url, new QImage(std::move(picture)));
    else
        m_failed.insert(url);
    // The slot is freed before the signal, so a handler that asks for more pictures finds the
    // capacity free.
    startWaiting();
    if (loaded)
        emit imageLoaded(url);
}

} // namespace velmorant::ui
