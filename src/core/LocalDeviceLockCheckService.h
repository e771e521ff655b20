#pragma once

#include "core/Clock.h"
#include "core/DeviceLockChecking.h"
#include "core/DeviceLockCommandRunning.h"
#include "platform/ProcessRunner.h"

#include <QString>

#include <memory>

namespace velmorant {

// Decides both locks from five pieces of evidence: three tool runs and two preference files.
// Every check probes afresh; the probes run to their end even when the caller goes away.
class LocalDeviceLockCheckService : public DeviceLockChecking
{
public:
    static constexpr double hardwareReportTimeout = 15;
    static constexpr double profilesTimeout = 10;

    LocalDeviceLockCheckService(std::shared_ptr<DeviceLockCommandRunning> commandRunner, QString appleAccountURL,
        QString findMyURL, QString username, std::shared_ptr<Clock> clock);

    // The live service: the current user's account preferences, the system's find-my
    // preferences and the current login name. Where the tools' system is not the host, no
    // preference file is named and both files' evidence is unavailable.
    static LocalDeviceLockCheckService live(std::shared_ptr<ProcessRunner> runner, std::shared_ptr<Clock> clock);

    QCoro::Task<DeviceLockCheckResult> check() override;

    const QString &appleAccountURL() const { return m_appleAccountURL; }
    const QString &findMyURL() const { return m_findMyURL; }
    const QString &username() const { return m_username; }

    // A missing file is inactive; one that cannot be read (or is too large), or no path, is unavailable.
    static DeviceLockEvidence preferenceFileEvidence(
        const QString &path, DeviceLockEvidence (*reader)(const QByteArray &));

private:
    std::shared_ptr<DeviceLockCommandRunning> m_commandRunner;
    QString m_appleAccountURL;
    QString m_findMyURL;
    QString m_username;
    std::shared_ptr<Clock> m_clock;
};

} // namespace velmorant
