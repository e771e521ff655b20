// The battery history file's record with ISO-8601 dates.
#include "FuzzSupport.h"

#include "battery/BatteryStoredState.h"

using namespace velmorant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::checkRoundTrip<BatteryStoredState>(fuzz::bytesOf(data, size), CodingOptions { DateForm::iso8601 });
    return 0;
}
