#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velmorant::test {

// Weston's headless backend on a socket of its own, in a private runtime folder (0700, as Wayland
// asks). Stops with the object.
class HeadlessCompositor
{
public:
    HeadlessCompositor();
    ~HeadlessCompositor();
    HeadlessCompositor(const HeadlessCompositor &) = delete;
    HeadlessCompositor &operator=(const HeadlessCompositor &) = delete;

    // Empty when weston is missing or did not come up; then why it did not.
    const QString &socketPath() const { return m_socketPath; }
    const QString &failure() const { return m_failure; }

private:
    QTemporaryDir m_runtime;
    QProcess m_server;
    QString m_socketPath;
    QString m_failure;
};

} // namespace velmorant::test
