/*
 * Runs the device lock check one at a time. A call while a check is pending does nothing.
 * Otherwise the checking state is published and a task awaits the service's result.
 */
#include "store/AppStore.h"

namespace velmorant {

void AppStore::startDeviceLockCheck()
{
    if (m_deviceLockCheckState.kind() == DeviceLockCheckState::Kind::checking)
        return;
    m_deviceLockCheckTask.cancel();
    setDeviceLockCheckState(DeviceLockCheckState::checking());
    restartTask(
        m_deviceLockCheckTask, [](std::shared_ptr<AppStore> store, CancellationToken token) -> QCoro::Task<void> {
            const std::shared_ptr<DeviceLockChecking> service = store->m_services.deviceLockCheckService;
            auto checking = service->check();
            const DeviceLockCheckResult result = co_await std::move(checking);
            // A cancelled task publishes nothing and leaves its task slot alone.
            if (token.isCancelled())
                co_return;
            store->setDeviceLockCheckState(DeviceLockCheckState::complete(result));
            store->m_deviceLockCheckTask.finish(token);
        });
}

} // namespace velmorant
