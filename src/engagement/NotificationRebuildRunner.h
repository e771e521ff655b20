#pragma once

#include "engagement/AppNotificationRequest.h"
#include "engagement/NotificationPermissionServicing.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <vector>

namespace velmorant {

// Runs every rebuild of the application reminders, one at a time: requests made while one runs
// merge into a single follow-up (removing first when any asked) whose list is built when it
// starts, so the last rebuild always sees the latest state. Its tasks hold it only weakly: once it
// is destroyed they end quietly and callers still waiting resume.
class NotificationRebuildRunner
{
public:
    using BuildRequests = std::function<std::vector<AppNotificationRequest>()>;
    // Awaited once, before the first list is built (the installation record must be loaded first).
    using Readiness = std::function<QCoro::Task<void>()>;

    NotificationRebuildRunner(
        std::shared_ptr<NotificationPermissionServicing> service, BuildRequests build, Readiness readiness = {});
    ~NotificationRebuildRunner();
    NotificationRebuildRunner(const NotificationRebuildRunner &) = delete;
    NotificationRebuildRunner &operator=(const NotificationRebuildRunner &) = delete;

    // Resumes once a rebuild begun after this call has finished.
    QCoro::Task<void> rebuild(bool removeFirst = false);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace velmorant
