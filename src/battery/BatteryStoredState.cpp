/*
 * Provides one default stored state, built on first call.
 */
#include "battery/BatteryStoredState.h"

namespace velmorant {

const BatteryStoredState &BatteryStoredState::empty()
{
    static const BatteryStoredState value;
    return value;
}

} // namespace velmorant
