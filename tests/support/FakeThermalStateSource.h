/*
 * Reports whatever thermal state the test stores in `state`, nominal until it is changed.
 */
#pragma once

#include "platform/ThermalStateSource.h"

namespace velmorant::test {

class FakeThermalStateSource : public ThermalStateSource
{
public:
    ThermalState thermalState() const override { return state; }
    ThermalState state = ThermalState::nominal;
};

} // namespace velmorant::test
