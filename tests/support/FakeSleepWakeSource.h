#pragma once

#include "platform/SleepWakeSource.h"

#include <memory>

namespace velmorant::test {

// Sleep and wake on demand; tells whether anyone still holds the sleep delay.
class FakeSleepWakeSource : public SleepWakeSource
{
public:
    void sleep()
    {
        auto released = std::make_shared<bool>(false);
        m_released = released;
        Q_EMIT willSleep(SleepDelay([released] { *released = true; }));
    }
    void wake() { Q_EMIT didWake(); }

    // True after sleep() until every holder of the delay has let it go.
    bool delayHeld() const { return m_released && !*m_released; }

private:
    std::shared_ptr<bool> m_released;
};

} // namespace velmorant::test
