// Sends one request through the transport and prints how far the process's peak resident size
// rose while it ran, for the transport's memory test:
//
//   velmorant_reply_memory_probe <warm-up address> <address> <reply limit in bytes>
//
// prints "<network error code, 0 when it succeeded> <peak rise in KiB>". The warm-up request
// starts the transport's threads and buffers first, so the rise is the reply's alone. Once the
// reply's headers are in, the main thread stalls for half a second, as a busy interface would.
#include "platform/HttpTransport.h"
#include "platform/NetworkError.h"
#include "support/Await.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QThread>

#include <sys/resource.h>

#include <cstdio>

using namespace velmorant;

namespace {

long peakKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int outcome(QCoro::Task<HttpResponse> task)
{
    try {
        test::await(std::move(task), 60000);
        return 0;
    } catch (const NetworkError &error) {
        return error.code();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 3;
    HttpTransport transport;
    HttpRequest warmUp;
    warmUp.url = QUrl(QString::fromLocal8Bit(argv[1]));
    if (outcome(transport.send(warmUp)) != 0)
        return 4;

    HttpRequest request;
    request.url = QUrl(QString::fromLocal8Bit(argv[2]));
    request.maxReplyBytes = QByteArray(argv[3]).toLongLong();
    const long before = peakKiB();
    QCoro::Task<HttpResponse> task = transport.send(request);
    QList<QNetworkReply *> replies = transport.findChildren<QNetworkReply *>();
    replies.removeIf([](const QNetworkReply *reply) { return !reply->isRunning(); });
    if (replies.size() != 1)
        return 5;
    QObject::connect(
        replies.front(), &QNetworkReply::metaDataChanged, &app, [] { QThread::msleep(500); }, Qt::SingleShotConnection);
    const int code = outcome(std::move(task));
    std::printf("%d %ld\n", code, peakKiB() - before);
    return 0;
}
