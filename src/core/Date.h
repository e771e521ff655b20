#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <compare>
#include <optional>

namespace velmorant {

// A point in time as seconds since 2001-01-01T00:00:00Z, the form stored records use.
struct Date
{
    double secondsSinceReferenceDate = 0;

    static constexpr double referenceDateUnixSeconds = 978307200.0;

    static Date fromUnixSeconds(double seconds) { return { seconds - referenceDateUnixSeconds }; }
    static Date fromDateTime(const QDateTime &dateTime);

    double unixSeconds() const { return secondsSinceReferenceDate + referenceDateUnixSeconds; }
    QDateTime toDateTime() const; // UTC, millisecond precision
    Date addingSeconds(double seconds) const { return { secondsSinceReferenceDate + seconds }; }
    double secondsSince(Date other) const { return secondsSinceReferenceDate - other.secondsSinceReferenceDate; }

    auto operator<=>(const Date &) const = default;
    bool operator==(const Date &) const = default;
};

// How a record coder writes dates: the settings record and the catalogue cache use
// seconds since 2001; the battery file and the service API use ISO-8601 texts.
enum class DateForm { secondsSinceReferenceDate, iso8601 };

namespace iso8601 {
// "2026-03-01T09:30:00Z": whole seconds (any fraction dropped), always UTC. A date outside the
// years 1 to 9999 is written as the nearest end of that range.
QString format(Date date);
// Accepts "Z" or a "+hh:mm"/"-hh:mm" offset; no fractions. Empty when malformed, and when the
// offset moves the instant outside the years 1 to 9999.
std::optional<Date> parse(QStringView text);
// The same form with a fraction of a second after the seconds ("2024-03-15T09:30:00.250Z"), and only that form.
std::optional<Date> parseWithFraction(QStringView text);
} // namespace iso8601

// en_GB display texts with pinned patterns, so output does not depend on the
// installed locale data.
namespace enGB {
QString monthAbbreviation(int month); // 1..12, "Sept" for September
QString mediumDate(Date date, const QTimeZone &zone); // "d MMM yyyy"
QString mediumDateTime(Date date, const QTimeZone &zone); // "d MMM yyyy, HH:mm:ss"
QString mediumDateShortTime(Date date, const QTimeZone &zone); // "d MMM yyyy, HH:mm"
} // namespace enGB

} // namespace velmorant
