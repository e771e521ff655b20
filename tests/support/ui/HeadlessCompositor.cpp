/*
 * Launches weston's headless backend in a private runtime folder and waits until its socket file
 * appears before publishing the path. Each failure stops the constructor early, leaving socketPath
 * empty and a reason in failure. The destructor terminates a running server and kills it if it has
 * not ended after 5 s.
 */
#include "support/ui/HeadlessCompositor.h"

#include "support/Await.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmorant::test {

HeadlessCompositor::HeadlessCompositor()
{
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
        m_failure = QStringLiteral("weston is missing (Debian's weston package)");
        return;
    }
    if (!m_runtime.isValid()) {
        m_failure = QStringLiteral("no runtime folder for weston");
        return;
    }
    // Owner-only permissions (0700) on the runtime folder.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Copies the system environment but drops the current session's display variables, so weston
    // gets only the private runtime folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    m_server.setProcessEnvironment(environment);
    // Merged channels, so the readAll in the failure message carries both weston's output and its
    // errors.
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // Named on the command line, the socket is made as root too; no idle blanking, no config file.
    const QString socket = QStringLiteral("wayland-smoke");
    m_server.start(weston,
        { QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=") + socket,
            QStringLiteral("--idle-time=0"), QStringLiteral("--no-config"), QStringLiteral("--width=1280"),
            QStringLiteral("--height=800") });
    if (!m_server.waitForStarted(5000)) {
        m_failure = QStringLiteral("weston did not start: ") + m_server.errorString();
        return;
    }
    // The socket lives in the runtime folder; the wait allows 20 s and ends early if weston exits.
    const QString path = m_runtime.filePath(socket);
    // The socket exists once weston listens; its lock file comes first.
    const bool listening = processEventsUntil(
        [&] { return QFileInfo(path).exists() || m_server.state() == QProcess::NotRunning; }, 20000);
    // A timeout and an early exit both count as failure, reported with whatever weston printed.
    if (!listening || m_server.state() == QProcess::NotRunning) {
        m_failure = QStringLiteral("weston did not come up: ") + QString::fromLocal8Bit(m_server.readAll());
        return;
    }
    m_socketPath = path;
}

HeadlessCompositor::~HeadlessCompositor()
{
    // Also covers a server that never started because a check above returned first.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished(5000);
}

} // namespace velmorant::test
