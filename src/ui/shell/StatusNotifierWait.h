#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QTimer>

namespace velmorant::ui {

// Qt decides once, at the first tray call, whether a tray host exists; at login the host may
// come late. This waits, up to a bound, until "org.kde.StatusNotifierWatcher" is on the bus and
// reports a host registered, then reports once. The first look tells at once when no host is
// there yet.
class StatusNotifierWait : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 10000;
    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

    explicit StatusNotifierWait(QDBusConnection bus, int timeoutMs = defaultTimeoutMs, QObject *parent = nullptr);
    void start();

Q_SIGNALS:
    // The first look found no host; the wait goes on.
    void hostMissing();
    // `hostRegistered` false after the time-out.
    void finished(bool hostRegistered);

private Q_SLOTS:
    void hostRegistered();

private:
    void ask();
    void finish(bool registered);

    QDBusConnection m_bus;
    QTimer m_deadline;
    bool m_answered = false;
    bool m_done = false;
};

} // namespace velmorant::ui
