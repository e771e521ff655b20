// Pictures from a loopback server: which replies give a picture, which addresses are never asked,
// one request per address.
#include "ui/shared/RemoteImageLoader.h"
#include "support/Await.h"

#include <QBuffer>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QImage>
#include <QMap>

#include <gtest/gtest.h>

namespace velmorant::ui {
namespace remote_image_loader_test {

using State = RemoteImageLoader::State;

// Drives RemoteImageLoader against two loopback QHttpServer instances and checks, mostly through
// tables of cases, which replies and addresses end in State::loaded and which in State::failed.
// SetUp adds the /hop chain on both servers, and tests add routes on the main server with serve or
// serveRedirect. Every route bumps its name in hits, so each test can assert how many requests
// really arrived. settle starts a load and pumps events until the loader leaves State::loading.
// fitSize is the box every loader here is built with, and loaded pictures must fit inside it.
const QSize fitSize(192, 144);

// Saves image through a QBuffer into a byte array in the named Qt image format; if the format
// cannot be written the array comes back empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A solid 32-bit picture, PNG unless another format is named; only its size and encoding matter to
// the checks.
QByteArray picture(int width, int height, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    return encoded(image, format);
}

// One bit a pixel keeps a huge picture small in memory and on the wire.
QByteArray monochromePicture(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    image.fill(0);
    return encoded(image, "PNG");
}

// The smallest GIF: one transparent pixel.
const QByteArray tinyGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

// Vector markup with no raster data; both rows that serve it, under an SVG type and under a PNG
// type, expect failure.
const QByteArray drawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40">)"
                           R"(<rect width="40" height="40" fill="red"/></svg>)";

// One canned reply; status defaults to 200 OK, so most rows give only a content type and a body.
struct Reply
{
    QByteArray contentType;
    QByteArray body;
    QHttpServerResponse::StatusCode status = QHttpServerResponse::StatusCode::Ok;
};

class RemoteImageLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Port 0 has the system choose a free port; listen returns 0 when it fails, which the
        // assertions below turn into a failed setup.
        port = server.listen(QHostAddress::LocalHost, 0);
        mirrorPort = mirror.listen(QHostAddress::LocalHost, 0);
        ASSERT_NE(port, 0);
        ASSERT_NE(mirrorPort, 0);
        // /hop/<n> redirects to /hop/<n - 1> on the other server, another origin; /hop/0 is a picture.
        for (const auto &[host, peer] : { std::pair(&server, &mirrorPort), std::pair(&mirror, &port) }) {
            // peer points at the other server's port variable and is read when a request arrives,
            // after both listens are done; the init-capture is needed because a structured binding
            // cannot be captured by name before C++20. Example: hop/5 on the main server goes to
            // hop/4 on the mirror, then 3, 2, 1 and hop/0, five redirects in all.
            host->route(QStringLiteral("/hop/<arg>"), [this, peer = peer](int number) -> QHttpServerResponse {
                // Both servers count under the same key, so hop/<n> totals requests to either
                // origin.
                ++hits[QStringLiteral("hop/%1").arg(number)];
                if (number == 0)
                    return QHttpServerResponse("image/png", picture(40, 30));
                return redirect(QStringLiteral("http://127.0.0.1:%1/hop/%2").arg(*peer).arg(number - 1));
            });
        }
    }

    // A 302 Found carrying only a Location header; the loader has to follow it itself.
    static QHttpServerResponse redirect(const QString &location)
    {
        QHttpServerResponse response(QHttpServerResponse::StatusCode::Found);
        response.setHeader("Location", location.toUtf8());
        return response;
    }
    QUrl serveRedirect(const QString &name, const QString &location)
    {
        // Registered on the main server only; the location is sent verbatim, whatever its scheme.
        server.route(QLatin1Char('/') + name, [this, name, location] {
            ++hits[name];
            return redirect(location);
        });
        return address(name);
    }

    // Serves `reply` at /<name>, counting the requests.
    QUrl serve(const QString &name, Reply reply)
    {
        // reply is copied into the route, so every request gets the same status, type and bytes.
        server.route(QLatin1Char('/') + name, [this, name, reply] {
            ++hits[name];
            return QHttpServerResponse(reply.contentType, reply.body, reply.status);
        });
        return address(name);
    }
    QUrl address(const QString &name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(port).arg(name));
    }

    // Asks once and waits until the load has settled.
    State settle(const QUrl &url)
    {
        // The first call starts the load and yields nothing yet. EXPECT rather than ASSERT because
        // gtest's fatal assertions only work in functions returning void.
        loader.image(url);
        EXPECT_TRUE(test::processEventsUntil([&] { return loader.state(url) != State::loading; }));
        return loader.state(url);
    }

    QHttpServer server;
    QHttpServer mirror;
    quint16 port = 0;
    quint16 mirrorPort = 0;
    // Requests received per route name; the hop routes on the two servers share keys.
    QMap<QString, int> hits;
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();
    // Declared after transport because members are initialised in declaration order and the loader
    // is built from it.
    RemoteImageLoader loader { transport, fitSize };
};

TEST_F(RemoteImageLoaderTest, OnlyAnOkReplyOfASmallEnoughPictureInAnAcceptedFormatShows)
{
    // 200 by 100 is wider than fitSize allows, so fitted it becomes 192 by 96: scale min(192/200,
    // 144/100) = 0.96, checked after the loop.
    const QByteArray png = picture(200, 100);
    // Each row gets its own route name, so the hit count of 1 checked per row belongs to that row
    // alone. The byte-limit rows pad the PNG with zero bytes to exactly maximumReplyBytes and to
    // one byte more; the size rows show 4096 pixels a side passes while 4097 in either direction
    // fails.
    const struct
    {
        const char *name;
        Reply reply;
        bool shows;
    } cases[] = {
        { "png", { "image/png", png }, true },
        { "jpeg", { "image/jpeg", picture(120, 90, "JPEG") }, true },
        { "gif", { "image/gif", tinyGif }, true },
        { "png-labelled-as-text", { "text/plain", png }, true },
        { "not-found", { "image/png", png, QHttpServerResponse::StatusCode::NotFound }, false },
        { "server-error", { "image/png", png, QHttpServerResponse::StatusCode::InternalServerError }, false },
        { "at-the-byte-limit",
            { "image/png", png + QByteArray(RemoteImageLoader::maximumReplyBytes - png.size(), '\0') }, true },
        { "over-the-byte-limit",
            { "image/png", png + QByteArray(RemoteImageLoader::maximumReplyBytes - png.size() + 1, '\0') }, false },
        { "4096-wide", { "image/png", monochromePicture(4096, 8) }, true },
        { "4097-wide", { "image/png", monochromePicture(4097, 8) }, false },
        { "4097-high", { "image/png", monochromePicture(8, 4097) }, false },
        { "10000-square", { "image/png", monochromePicture(10000, 10000) }, false },
        { "svg", { "image/svg+xml", drawing }, false },
        { "svg-labelled-as-png", { "image/png", drawing }, false },
        { "png-signature-then-junk", { "image/png", png.left(16) + QByteArray(64, 'x') }, false },
        { "text", { "image/png", "no picture here" }, false },
    };
    for (const auto &row : cases) {
        const QUrl url = serve(QString::fromLatin1(row.name), row.reply);
        EXPECT_EQ(settle(url), row.shows ? State::loaded : State::failed) << row.name;
        // Asking again after the load settled answers from what the loader kept; the hit count
        // below shows it causes no second request.
        const std::optional<QImage> image = loader.image(url);
        EXPECT_EQ(image.has_value(), row.shows) << row.name;
        if (image) {
            EXPECT_FALSE(image->isNull()) << row.name;
            EXPECT_LE(image->width(), fitSize.width()) << row.name;
            EXPECT_LE(image->height(), fitSize.height()) << row.name;
        }
        EXPECT_EQ(hits.value(QString::fromLatin1(row.name)), 1) << row.name;
    }
    // Fitted without distortion and never enlarged.
    EXPECT_EQ(loader.image(address(QStringLiteral("png")))->size(), QSize(192, 96));
    EXPECT_EQ(loader.image(address(QStringLiteral("gif")))->size(), QSize(1, 1));
}

TEST_F(RemoteImageLoaderTest, AWebPPictureFromAHostAnsweringTheAcceptHeaderIsDecoded)
{
    // 48 by 32, lossless: the left half red, the right half blue.
    QFile fixture(QStringLiteral(VELMORANT_TEST_FIXTURES "/ui/order-picture.webp"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray webp = fixture.readAll();
    QByteArray accepted;
    // Records the Accept header the loader sent; the route answers with WebP whatever was asked.
    server.route(QStringLiteral("/picture"), [&](const QHttpServerRequest &request) {
        accepted = request.value("Accept");
        return QHttpServerResponse("image/webp", webp);
    });

    const QUrl url = address(QStringLiteral("picture"));
    ASSERT_EQ(settle(url), State::loaded);
    // The request itself has to advertise WebP, not only the reply decode.
    EXPECT_TRUE(accepted.contains("image/webp")) << accepted.toStdString();
    const std::optional<QImage> image = loader.image(url);
    ASSERT_TRUE(image);
    // 48 by 32 already fits within fitSize, so the picture keeps its size.
    ASSERT_EQ(image->size(), QSize(48, 32));
    // x 4 lies in the red left half and x 43 in the blue right half, both on the middle row; exact
    // colours are expected because the fixture is lossless.
    EXPECT_EQ(image->pixelColor(4, 16), QColor(0xd0, 0x30, 0x20));
    EXPECT_EQ(image->pixelColor(43, 16), QColor(0x20, 0x60, 0xd0));
}

TEST_F(RemoteImageLoaderTest, RedirectsMayCrossOriginsForFiveHopsEachHopChecked)
{
    const struct
    {
        const char *name;
        QUrl url;
        bool shows;
    } cases[] = {
        { "one hop", address(QStringLiteral("hop/1")), true },
        { "five hops", address(QStringLiteral("hop/5")), true },
        { "a sixth hop", address(QStringLiteral("hop/6")), false },
        { "to plain http", serveRedirect(QStringLiteral("to-http"), QStringLiteral("http://pictures.example/a.png")),
            false },
        { "to a file", serveRedirect(QStringLiteral("to-file"), QStringLiteral("file:///etc/hostname")), false },
        { "to data",
            serveRedirect(QStringLiteral("to-data"),
                QStringLiteral("data:image/png;base64,") + QString::fromLatin1(picture(4, 4).toBase64())),
            false },
    };
    // Each row is asked once and waited on, in order, on the same loader.
    for (const auto &row : cases)
        EXPECT_EQ(settle(row.url), row.shows ? State::loaded : State::failed) << row.name;
    // Only the chains within the limit reached the picture.
    EXPECT_EQ(hits.value(QStringLiteral("hop/0")), 2);
    // The six-hop chain was still requested at its start; the two hits on hop/0 come from the
    // one-hop and five-hop rows, so it never got there.
    EXPECT_EQ(hits.value(QStringLiteral("hop/6")), 1);
    // The source of a refused redirect is requested once; the failure comes from where it points.
    EXPECT_EQ(hits.value(QStringLiteral("to-http")), 1);
}

TEST_F(RemoteImageLoaderTest, AddressesTheTransportMayNotReachAreNeverRequested)
{
    const QUrl served = serve(QStringLiteral("png"), { "image/png", picture(20, 20) });
    // The served address with its host removed: same scheme, port and path.
    QUrl noHost = served;
    noHost.setHost(QString());
    // None of these is a loopback http address the server answers, so the loader must fail each
    // without contacting it.
    const QUrl cases[] = {
        QUrl(QStringLiteral("http://pictures.example/a.png")),
        QUrl(QStringLiteral("file:///usr/share/pixmaps/debian-logo.png")),
        QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(picture(4, 4).toBase64())),
        QUrl(QStringLiteral("ftp://127.0.0.1/a.png")),
        QUrl(QStringLiteral("/png")),
        noHost,
        QUrl(),
    };
    for (const QUrl &url : cases) {
        // Checked at once without running the event loop, so the refusal happens inside the call.
        EXPECT_FALSE(loader.image(url)) << url.toString().toStdString();
        EXPECT_EQ(loader.state(url), State::failed) << url.toString().toStdString();
    }
    // No route saw a request, including the png route the hostless address was copied from.
    EXPECT_TRUE(hits.isEmpty());
}

TEST_F(RemoteImageLoaderTest, EachAddressIsRequestedOnceWhetherItLoadsOrFails)
{
    const QUrl good = serve(QStringLiteral("good"), { "image/png", picture(30, 30) });
    const QUrl missing
        = serve(QStringLiteral("missing"), { "image/png", {}, QHttpServerResponse::StatusCode::NotFound });
    int loaded = 0;
    // Counts imageLoaded emissions; only the good address may emit, and only once.
    QObject::connect(&loader, &RemoteImageLoader::imageLoaded, [&](const QUrl &url) {
        EXPECT_EQ(url, good);
        ++loaded;
    });

    // Three rounds of asking both addresses while nothing has arrived; each ask yields nothing and
    // must add no request.
    for (int ask = 0; ask < 3; ++ask) {
        EXPECT_FALSE(loader.image(good));
        EXPECT_FALSE(loader.image(missing));
    }
    // Still loading, since no events have run since the first ask.
    EXPECT_EQ(loader.state(good), State::loading);
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return loader.state(good) == State::loaded && loader.state(missing) == State::failed; }));
    EXPECT_TRUE(loader.image(good));
    EXPECT_FALSE(loader.image(missing));
    // Runs the event loop for a while with a predicate that never holds, giving any repeated
    // request time to reach the server before the counts are read.
    test::processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(hits.value(QStringLiteral("good")), 1);
    EXPECT_EQ(hits.value(QStringLiteral("missing")), 1);
    EXPECT_EQ(loaded, 1);
}

TEST_F(RemoteImageLoaderTest, WithoutATransportNothingLoads)
{
    const QUrl url = serve(QStringLiteral("png"), { "image/png", picture(20, 20) });
    // A loader with no transport fails every address at once.
    RemoteImageLoader offline(nullptr, fitSize);
    EXPECT_FALSE(offline.image(url));
    EXPECT_EQ(offline.state(url), State::failed);
    EXPECT_TRUE(hits.isEmpty());
}

TEST_F(RemoteImageLoaderTest, ALoaderGoneBeforeTheReplyEndsQuietly)
{
    const QUrl url = serve(QStringLiteral("png"), { "image/png", picture(20, 20) });
    {
        // Shares the fixture's transport, so the request keeps going after this loader is
        // destroyed at the closing brace.
        RemoteImageLoader shortLived(transport, fitSize);
        shortLived.image(url);
    }
    // The abandoned load resumes against a destroyed loader and must touch nothing.
    test::processEventsUntil([] { return false; }, 300);
    // The fixture's loader, on the same transport, then loads the same address normally.
    EXPECT_EQ(settle(url), State::loaded);
}

} // namespace remote_image_loader_test
} // namespace velmorant::ui
