// The two preference files read as property lists (XML or binary): each gives evidence or says
// it is unavailable, whatever the bytes.
#include "FuzzSupport.h"

#include "core/DeviceLockParsers.h"

using namespace velmorant;

namespace {

bool isEvidence(DeviceLockEvidence evidence)
{
    return evidence == DeviceLockEvidence::active || evidence == DeviceLockEvidence::inactive
        || evidence == DeviceLockEvidence::unavailable;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    fuzz::check(isEvidence(readAppleAccountEvidence(bytes)), "account evidence is one of three answers");
    fuzz::check(isEvidence(readFindMyEvidence(bytes)), "find-my evidence is one of three answers");
    return 0;
}
