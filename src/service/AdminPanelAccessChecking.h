#pragma once

#include <QCoroTask>

namespace velmorant {

// Whether this installation may show the staff panel; every doubt answers false. Never throws.
class AdminPanelAccessChecking
{
public:
    virtual ~AdminPanelAccessChecking() = default;
    virtual QCoro::Task<bool> isAdminPanelAllowed() = 0;
};

// A fixed answer, for test runs and the interface-test fixtures.
class FixedAdminPanelAccessChecker : public AdminPanelAccessChecking
{
public:
    explicit FixedAdminPanelAccessChecker(bool allowed)
        : allowed(allowed)
    {
    }

    QCoro::Task<bool> isAdminPanelAllowed() override { co_return allowed; }

    bool allowed;
};

} // namespace velmorant
