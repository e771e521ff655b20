/*
 * Converts Date to and from Qt date-times, writes and reads the ISO-8601 text form, and builds
 * en_GB display texts. Every conversion passes through Unix seconds, so the shift to the reference
 * date stays inside Date. parseWithFraction cuts the fraction out and lets parse check the rest,
 * then adds the fraction back as seconds. Each display function first converts the instant to the
 * given zone through local, then formats it with a fixed pattern.
 */
#include "core/Date.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace velmorant {

Date Date::fromDateTime(const QDateTime &dateTime)
{
    // Qt gives whole milliseconds, and dividing by 1000 keeps the sub-second part as a fraction:
    // 1500 ms becomes 1.5 s.
    return fromUnixSeconds(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

QDateTime Date::toDateTime() const
{
    // Rounds to the nearest millisecond, so anything finer is lost: 0.0004 s past a second becomes
    // that second.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(unixSeconds() * 1000.0)), QTimeZone::utc());
}

namespace iso8601 {

namespace {

// The instants the written form can hold: years 1 to 9999 in UTC.
constexpr double earliestUnixSeconds = -62135596800.0; // 0001-01-01T00:00:00Z
constexpr double latestUnixSeconds = 253402300799.0; // 9999-12-31T23:59:59Z

} // namespace

QString format(Date date)
{
    // NaN fails both comparisons and is written as the earliest instant.
    double unixSeconds = std::floor(date.unixSeconds());
    if (!(unixSeconds >= earliestUnixSeconds))
        unixSeconds = earliestUnixSeconds;
    if (unixSeconds > latestUnixSeconds)
        unixSeconds = latestUnixSeconds;
    // Flooring before the clamp moves fractions towards the past. For example, -0.5 s becomes -1 s
    // and is written as 1969-12-31T23:59:59Z, not as the epoch.
    const auto seconds = static_cast<qint64>(unixSeconds);
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

std::optional<Date> parse(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:(Z)|([+-])(\d{2}):(\d{2}))$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.capturedView(group).toInt(); };
    // The pattern fixes field widths but not ranges. QDate and QTime reject values such as month
    // 13 or hour 24, which the check below turns into an empty result.
    const QDate day(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offsetSeconds = 0;
    // Group 7 holds the Z. When it is empty, the offset alternative matched, so groups 8 to 10 are
    // set.
    if (match.capturedView(7).isEmpty()) {
        const int hours = number(9);
        const int minutes = number(10);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offsetSeconds = (hours * 3600 + minutes * 60) * (match.capturedView(8) == u"-" ? -1 : 1);
    }
    const QDateTime utc(day, time, QTimeZone::utc());
    // The offset is local time minus UTC, so it is subtracted: 09:30:00+01:00 gives 08:30:00Z.
    const auto unixSeconds = static_cast<double>(utc.toSecsSinceEpoch() - offsetSeconds);
    // An offset can carry the instant past a year the written form holds; such a text could
    // be read but never written back.
    if (unixSeconds < earliestUnixSeconds || unixSeconds > latestUnixSeconds)
        return std::nullopt;
    return Date::fromUnixSeconds(unixSeconds);
}

std::optional<Date> parseWithFraction(QStringView text)
{
    // The first 19 characters are taken as they stand. They are checked by parse once the fraction
    // is removed, so a malformed date there still fails.
    static const QRegularExpression pattern(QStringLiteral(R"(^(.{19})\.(\d{1,9})(Z|[+-]\d{2}:\d{2})$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto whole = parse(match.captured(1) + match.captured(3));
    if (!whole)
        return std::nullopt;
    // The digits are read as a decimal fraction, so "250" becomes 0.25 s.
    const QString fraction = QStringLiteral("0.") + match.captured(2);
    return whole->addingSeconds(fraction.toDouble());
}

} // namespace iso8601

namespace enGB {

QString monthAbbreviation(int month)
{
    static const std::array<const char *, 12> names
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sept", "Oct", "Nov", "Dec" };
    // Months outside 1..12 give an empty string rather than an error.
    return (month >= 1 && month <= 12) ? QString::fromLatin1(names[month - 1]) : QString();
}

static QDateTime local(Date date, const QTimeZone &zone)
{
    return date.toDateTime().toTimeZone(zone);
}

QString mediumDate(Date date, const QTimeZone &zone)
{
    const QDate day = local(date, zone).date();
    return QStringLiteral("%1 %2 %3")
        .arg(day.day())
        .arg(monthAbbreviation(day.month()))
        .arg(day.year(), 4, 10, QLatin1Char('0'));
}

QString mediumDateTime(Date date, const QTimeZone &zone)
{
    const QDateTime dateTime = local(date, zone);
    // mediumDate converts to the zone again on its own, and both calls see the same local day.
    return mediumDate(date, zone) + QStringLiteral(", ") + dateTime.time().toString(QStringLiteral("HH:mm:ss"));
}

QString mediumDateShortTime(Date date, const QTimeZone &zone)
{
    const QDateTime dateTime = local(date, zone);
    return mediumDate(date, zone) + QStringLiteral(", ") + dateTime.time().toString(QStringLiteral("HH:mm"));
}

} // namespace enGB

} // namespace velmorant
