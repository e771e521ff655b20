#pragma once

#include "battery/BatterySessionPersisting.h"
#include "platform/Error.h"
#include "support/Gate.h"

#include <vector>

namespace velmorant::test {

// Keeps the battery history in memory and records the reports asked for. Report writing fails
// while failReports is set; loads, reports and saves wait on their gates when the test closes them.
class FakeBatterySessionRepository : public BatterySessionPersisting
{
public:
    struct Report
    {
        BatteryMonitorSession session;
        DeviceProfile profile;
    };

    QCoro::Task<BatteryStoredState> load() override
    {
        ++loads;
        co_await loadGate.pass();
        co_return stored;
    }
    QCoro::Task<void> save(BatteryStoredState state) override
    {
        co_await saveGate.pass();
        stored = state;
        savedHistorySizes.push_back(state.checkHistory.size());
        ++saves;
    }
    QCoro::Task<QUrl> exportReport(BatteryMonitorSession session, DeviceProfile profile) override
    {
        co_await reportGate.pass();
        if (failReports)
            throw Error(QStringLiteral("No space left on device"));
        reports.push_back({ session, profile });
        const QString suffix
            = session.phase == BatteryMonitorPhase::complete ? QString() : QStringLiteral("-Incomplete");
        co_return QUrl::fromLocalFile(
            QStringLiteral("/reports/") + session.id.toString() + suffix + QStringLiteral(".txt"));
    }

    BatteryStoredState stored = BatteryStoredState::empty();
    int loads = 0;
    int saves = 0;
    std::vector<size_t> savedHistorySizes;
    bool failReports = false;
    std::vector<Report> reports;
    Gate loadGate;
    Gate reportGate;
    Gate saveGate;
};

} // namespace velmorant::test
