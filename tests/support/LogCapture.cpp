/*
 * Diverts the messages of one logging category into a list guarded by a mutex and passes every
 * other message to the handler that was installed before. The category, the list and the previous
 * handler are file-wide, so every LogCapture shares them.
 */
#include "support/LogCapture.h"

#include <QMutex>

namespace velmorant::test {

namespace {

QMutex mutex;
QString capturedCategory;
QStringList captured;
QtMessageHandler previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&mutex);
        if (context.category && capturedCategory == QLatin1String(context.category)) {
            captured.append(message);
            return;
        }
    }
    // Forwarding happens after the lock is released, so a previous handler that logs again does
    // not deadlock on the non-recursive mutex.
    if (previous)
        previous(type, context, message);
}

} // namespace

LogCapture::LogCapture(QString category)
{
    QMutexLocker lock(&mutex);
    capturedCategory = std::move(category);
    captured.clear();
    previous = qInstallMessageHandler(handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previous);
    QMutexLocker lock(&mutex);
    capturedCategory.clear();
    captured.clear();
}

QStringList LogCapture::messages() const
{
    QMutexLocker lock(&mutex);
    return captured;
}

int LogCapture::count(const QString &prefix) const
{
    QMutexLocker lock(&mutex);
    return static_cast<int>(
        std::count_if(captured.begin(), captured.end(), [&](const QString &line) { return line.startsWith(prefix); }));
}

void LogCapture::clear()
{
    QMutexLocker lock(&mutex);
    captured.clear();
}

} // namespace velmorant::test
