#pragma once

#include "platform/CancellationToken.h"

#include <QByteArray>
#include <QCoroTask>

namespace velmorant {

// Produces the battery health report the parser reads; throws on failure and CancelledError
// when the token fires.
class SystemBatteryHealthReportLoading
{
public:
    virtual ~SystemBatteryHealthReportLoading() = default;
    virtual QCoro::Task<QByteArray> loadReport(CancellationToken token) = 0;
};

} // namespace velmorant
