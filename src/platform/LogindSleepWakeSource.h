#pragma once

#include "platform/SleepWakeSource.h"

#include <QCoroTask>
#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>

namespace velmorant {

// Sleep and wake from logind's PrepareForSleep signal. A delay inhibitor is held while awake,
// so the system waits for the will-sleep work (up to logind's InhibitDelayMaxSec) before suspending.
// Without a bus (or without logind on it) the source stays silent.
class LogindSleepWakeSource : public SleepWakeSource
{
    Q_OBJECT
public:
    explicit LogindSleepWakeSource(QDBusConnection bus = QDBusConnection::systemBus(), QObject *parent = nullptr);

    // True while a delay inhibitor is held.
    bool holdsInhibitor() const { return m_inhibitor.isValid(); }

Q_SIGNALS:
    void inhibitorChanged();

private Q_SLOTS:
    void onPrepareForSleep(bool start);

private:
    QCoro::Task<void> takeInhibitor();

    QDBusConnection m_bus;
    QDBusUnixFileDescriptor m_inhibitor;
    bool m_taking = false;
};

} // namespace velmorant
