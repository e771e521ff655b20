/*
 * Opens locations with the desktop's default handler, and shows a file by asking the session bus's
 * FileManager1 service. The reveal coroutine falls back to opening the file's folder when that
 * call comes back as an error.
 */
#include "platform/FileOpener.h"

#include "platform/Log.h"

#include <QCoroDBus>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDesktopServices>
#include <QFileInfo>

namespace velmorant {

namespace {

const Log fileOpenerLog("Workspace");

QCoro::Task<void> showItem(QString filePath)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // ShowItems takes a list of file URIs and a startup-notification id, which is left empty here.
    call << QStringList { QUrl::fromLocalFile(filePath).toString(QUrl::FullyEncoded) } << QString();
    // Named first: g++ 12 mishandles temporaries inside a co_await expression.
    const QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call);
    const QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        fileOpenerLog.info(QStringLiteral("No file manager answered; opening the folder instead"));
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath()));
    }
}

} // namespace

bool DesktopFileOpener::open(const QUrl &location)
{
    return QDesktopServices::openUrl(location);
}

void DesktopFileOpener::reveal(const QString &filePath)
{
    // The task is not awaited, so this returns once the bus call is sent and the reply is handled
    // later.
    showItem(filePath);
}

} // namespace velmorant
