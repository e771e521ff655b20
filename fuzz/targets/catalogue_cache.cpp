// The catalogue cache file: its snapshot record, dates as seconds since 2001.
#include "FuzzSupport.h"

#include "tradein/ORVDataCache.h"

using namespace velmorant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::checkRoundTrip<ORVDataCache::Snapshot>(fuzz::bytesOf(data, size));
    return 0;
}
