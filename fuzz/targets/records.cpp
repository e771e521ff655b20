// Every other record with its own JSON coding. The first byte picks the record and the date form.
#include "FuzzSupport.h"

#include "battery/BatteryCheckRecord.h"
#include "battery/BatteryMonitorSession.h"
#include "battery/BatteryPreferences.h"
#include "battery/BatterySnapshot.h"
#include "battery/NativeBatteryHealthReading.h"
#include "catalogue/CatalogueTableKeys.h"
#include "core/AnalyticsConsentRecord.h"
#include "core/AppAPIError.h"
#include "core/DeviceProfile.h"
#include "core/DiagnosticEvent.h"
#include "service/ContactPreferences.h"
#include "service/CoverageRecord.h"
#include "service/OrderDetails.h"
#include "tradein/CatalogueRecords.h"
#include "tradein/CompletedTradeInIntake.h"
#include "tradein/InstantQuoteEvent.h"
#include "tradein/QuoteRecords.h"
#include "tradein/SKURecords.h"
#include "tradein/SellOnboardingDraft.h"
#include "tradein/TradeInEstimate.h"
#include "tradein/TradeInIntakeAnswers.h"
#include "tradein/TradeInSpecificationSnapshot.h"

#include <tuple>

using namespace velmorant;

namespace {

using Records = std::tuple<AnalyticsConsentRecord, AppAPIError, DiagnosticEvent, KeyboardLayoutDetection, DeviceProfile,
    CoverageRecord, OrderDetails, ContactPreferencesSnapshot, ComponentCatalogRecord, ComponentVariationRecord,
    SKUIDMapping, TradeInHashModifierRecord, TradeInQuoteBreakdown, TradeInIntakeAnswers, InstantQuoteEvent,
    ORVEventPayload, BatteryCheckRecord, BatteryHealthReading, BatteryMonitorSession, BatteryPreferences,
    BatterySnapshot, NativeBatteryHealthReading, OrvProductKey, OrvSerialKey, OrvVariationKey, TradeInHashModifierKey>;

template <size_t... I>
void roundTrip(size_t index, const QByteArray &input, const CodingOptions &options, std::index_sequence<I...>)
{
    ((index == I ? (void)fuzz::checkRoundTrip<std::tuple_element_t<I, Records>>(input, options) : void()), ...);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte is the selector, and an empty input has none.
    if (size < 1)
        return 0;
    // Twenty-six record types, so count is 26.
    constexpr size_t count = std::tuple_size_v<Records>;
    // The byte's remainder picks the record, and its quotient's parity picks the date form. For
    // example, byte 30 gives index 4 (DeviceProfile) and 30 / 26 = 1, which is odd, so ISO dates
    // are used. Byte 4 picks the same record with seconds since the reference date.
    const size_t index = data[0] % count;
    const CodingOptions options { (data[0] / count) % 2 ? DateForm::iso8601 : DateForm::secondsSinceReferenceDate };
    // The record bytes start after the selector, so a one-byte input decodes an empty body.
    roundTrip(index, fuzz::bytesOf(data + 1, size - 1), options, std::make_index_sequence<count>());
    return 0;
}
