#pragma once

#include "battery/NativeBatteryHealthReading.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QJsonValue>
#include <QStringList>

namespace velmorant {

// Turns a power data report ({"SPPowerDataType": [{"sppower_battery_health_info": {...}}]}) into a reading.
class SystemBatteryHealthReportParser
{
public:
    class ParseError : public Error
    {
    public:
        enum class Kind { invalidRoot, missingBatteryHealth };
        explicit ParseError(Kind kind);
        Kind kind() const { return m_kind; }

    private:
        Kind m_kind;
    };

    // Throws DecodingError for text that is not JSON and ParseError for the wrong shape.
    static NativeBatteryHealthReading parse(const QByteArray &report, Date capturedAt);
    static NativeBatteryCondition condition(const std::optional<QString> &text);
    // Of several batteries' condition texts, the first of the gravest condition; absent for none.
    static std::optional<QString> mostSevere(const QStringList &texts);
    // A number's whole part, or the first number in a text, limited to 0...100.
    static std::optional<int> percentValue(const QJsonValue &value);
    // A number's whole part, or a text that is a whole number with an optional sign.
    static std::optional<int> integerValue(const QJsonValue &value);
};

} // namespace velmorant
