// The outputs of the three lock tools: evidence or unavailable, and unavailable whenever the tool
// failed or timed out. The first byte says how the tool ended.
#include "FuzzSupport.h"

#include "core/DeviceLockParsers.h"

using namespace velmorant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    DeviceLockCommandResult result;
    result.output = fuzz::bytesOf(data + 1, size - 1);
    result.exitStatus = (data[0] & 1) ? 1 : 0;
    result.timedOut = (data[0] & 2) != 0;
    const bool failed = result.exitStatus != 0 || result.timedOut;
    for (const DeviceLockEvidence evidence :
        { parseActivationLockStatus(result), parseMDMEnrollment(result), parseConfigurationProfiles(result) }) {
        if (failed)
            fuzz::check(evidence == DeviceLockEvidence::unavailable, "a failed tool gives no evidence");
    }
    return 0;
}
