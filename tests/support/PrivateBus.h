#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

#include <memory>
#include <vector>

namespace velmorant::test {

// A throw-away D-Bus daemon for one test, with stand-in services written in Python
// (Debian's /usr/bin/python3 with its dbus and gi modules). Everything stops with the object.
class PrivateBus
{
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // False when dbus-daemon or the Python modules are missing; tests skip then.
    bool isRunning() const { return !m_address.isEmpty(); }
    const QString &address() const { return m_address; }

    // A new connection of ours to the bus.
    QDBusConnection connect(const QString &connectionName);
    // Runs a stand-in script with `arguments` on the bus and waits until it owns busName. The
    // process, owned by the bus (which stops it), or null when it did not come up.
    QProcess *startService(const QString &scriptPath, const QString &busName, const QStringList &arguments = {});

private:
    QString m_address;
    QProcess m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_services;
    QStringList m_connectionNames;
};

} // namespace velmorant::test
