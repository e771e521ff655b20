// The battery history file: any bytes read as a usable history or fail as documented, and what is written reads back.
#include "FuzzSupport.h"

#include "battery/BatterySessionRepository.h"
#include "battery/BatteryStateFile.h"

using namespace velmorant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const CodingOptions iso { DateForm::iso8601 };
    // The records' own coding of the current layout.
    fuzz::checkRoundTrip<BatteryStoredState>(bytes, iso);

    // The current layout, the earlier one migrated, or the documented failure (the file is kept aside).
    BatteryStoredState state;
    try {
        state = BatterySessionRepository::decodeState(bytes);
    } catch (const DecodingError &) {
        return 0;
    }
    fuzz::check(state.version == 2, "a loaded history has version 2");

    // The file text written straight from the records is the records' JSON as QJsonDocument prints it.
    const QByteArray text = batteryStateFileText(state);
    const QByteArray expected = encodeJson(state, iso, QJsonDocument::Indented);
    fuzz::check(text == expected, "the file text is the records' indented JSON",
        QString::fromUtf8(text) + QStringLiteral("\n---\n") + QString::fromUtf8(expected));
    CheckHistoryText reuse;
    batteryStateFileText(state, &reuse);
    fuzz::check(batteryStateFileText(state, &reuse) == text, "reusing the history's text changes nothing");

    const QByteArray saved = BatterySessionRepository::encodeState(state);
    fuzz::check(BatterySessionRepository::decodeState(saved) == state, "a saved history loads back equal",
        QString::fromUtf8(saved));
    return 0;
}
