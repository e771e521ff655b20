#pragma once

#include "battery/SystemBatteryHealthReportLoading.h"
#include "battery/TimedWorkerRead.h"
#include "core/Clock.h"
#include "platform/Error.h"
#include "platform/PowerSupply.h"

#include <memory>

namespace velmorant {

// Loads the battery health report from the kernel's power_supply folder on a worker thread,
// raced against a time-out (see TimedWorkerRead).
class SystemBatteryHealthCommand : public SystemBatteryHealthReportLoading
{
public:
    static constexpr double defaultTimeout = 5;

    class CommandError : public Error
    {
    public:
        enum class Kind { timedOut };
        explicit CommandError(Kind kind);
        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    explicit SystemBatteryHealthCommand(std::shared_ptr<Clock> clock,
        QString powerSupplyFolder = QString::fromLatin1(powerSupplyClassFolder), double timeout = defaultTimeout,
        std::shared_ptr<SerialWorker> worker = {});

    // Throws CommandError (timedOut) after the time-out and CancelledError when the token fires.
    QCoro::Task<QByteArray> loadReport(CancellationToken token) override;

    double timeout() const { return m_read.timeout(); }

    // The report of the computer's batteries read as one: the gravest of their kernel health words
    // as the condition, summed full over design capacity as the maximum capacity, the most worn
    // battery's cycle count. No battery gives an empty list.
    // Blocks on the files.
    static QByteArray readReport(const QString &powerSupplyFolder);

private:
    QString m_powerSupplyFolder;
    TimedWorkerRead<QByteArray> m_read;
};

} // namespace velmorant
