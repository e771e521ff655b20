// The power report of the system's battery health: a reading within its ranges, or a decoding
// error for text that is not JSON, or the parser's own error for the wrong shape.
#include "FuzzSupport.h"

#include "battery/SystemBatteryHealthReportParser.h"

using namespace velmorant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using Parser = SystemBatteryHealthReportParser;
    const Date capturedAt { 794059200 };
    NativeBatteryHealthReading reading;
    try {
        reading = Parser::parse(fuzz::bytesOf(data, size), capturedAt);
    } catch (const DecodingError &) {
        return 0;
    } catch (const Parser::ParseError &) {
        return 0;
    }
    fuzz::check(reading.capturedAt == capturedAt, "a reading carries the capture time given");
    if (reading.rawCondition)
        fuzz::check(!reading.rawCondition->isEmpty() && *reading.rawCondition == reading.rawCondition->trimmed(),
            "a condition text is trimmed and not empty", *reading.rawCondition);
    fuzz::check(reading.condition == Parser::condition(reading.rawCondition), "the condition is its text's class");
    if (reading.maximumCapacityPercent)
        fuzz::check(*reading.maximumCapacityPercent >= 0 && *reading.maximumCapacityPercent <= 100,
            "the maximum capacity is 0...100", QString::number(*reading.maximumCapacityPercent));
    for (const CodingOptions &options : { CodingOptions {}, CodingOptions { DateForm::iso8601 } })
        fuzz::check(decodeJson<NativeBatteryHealthReading>(encodeJson(reading, options), options) == reading,
            "a reading survives its coding");
    return 0;
}
