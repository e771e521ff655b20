// ISO-8601 texts: a parsed date is whole seconds, formats in UTC and parses back to itself.
#include "FuzzSupport.h"

#include "core/Date.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>

using namespace velmorant;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Any stored number of seconds, NaN and the infinities included, writes as a text that reads back.
    if (size >= sizeof(double)) {
        double seconds = 0;
        std::memcpy(&seconds, data, sizeof seconds);
        const QString written = iso8601::format(Date { seconds });
        const auto read = iso8601::parse(written);
        fuzz::check(read && iso8601::format(*read) == written, "every date writes as a readable text", written);
    }

    const QString text = fuzz::textOf(data, size);
    const auto date = iso8601::parse(text);
    if (!date)
        return 0;
    fuzz::check(std::floor(date->secondsSinceReferenceDate) == date->secondsSinceReferenceDate,
        "a parsed date is whole seconds", text);
    const QString formatted = iso8601::format(*date);
    static const QRegularExpression form(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z$)"));
    fuzz::check(form.match(formatted).hasMatch(), "a date formats as whole seconds in UTC",
        text + QStringLiteral(" -> ") + formatted);
    const auto again = iso8601::parse(formatted);
    fuzz::check(again == date, "a formatted date parses back to itself", text + QStringLiteral(" -> ") + formatted);
    if (text.endsWith(u'Z'))
        fuzz::check(formatted == text, "a UTC text formats back unchanged", text + QStringLiteral(" -> ") + formatted);
    return 0;
}
