#pragma once

#include "core/Clock.h"
#include "core/DeviceProfile.h"
#include "tradein/SKURecords.h"
#include "tradein/TradeInSpecificationSnapshot.h"

#include <memory>
#include <optional>

namespace velmorant {

// Turns the catalogue match of this computer into its locked specification: one group of options
// per component kind, this computer's own option selected, and a note on everything that did not fit.
class TradeInSpecificationResolver
{
public:
    explicit TradeInSpecificationResolver(std::shared_ptr<Clock> clock);

    // Never fails; reads only the profile's serial number, model identifier and model number.
    TradeInSpecificationSnapshot resolve(
        const DeviceProfile &profile, const std::optional<SKUResolution> &resolution) const;

private:
    std::shared_ptr<Clock> m_clock;
};

} // namespace velmorant
