/*
 * Converts both instants into the zone, orders them, and tries units from years down to seconds,
 * keeping the first with a whole count above zero. wholeUnits turns an estimate from a unit's
 * average length into an exact count by stepping along the calendar.
 */
#include "core/RelativeDateText.h"

#include <QDateTime>

#include <cmath>
#include <functional>
#include <utility>

namespace velmorant {

namespace {

// The largest count of `step`s from `from` that does not pass `to`, starting near `estimate`.
qint64 wholeUnits(const QDateTime &from, const QDateTime &to, qint64 estimate,
    const std::function<QDateTime(const QDateTime &, qint64)> &step)
{
    // The average-length estimate can be off by one when months or years differ in length, so it
    // walks down while it overshoots and then up while one more step still fits. From 31 January
    // to 1 March the estimate is 0 months, but addMonths(1) lands on the last day of February,
    // which is not past 1 March, so the count becomes 1.
    qint64 count = std::max<qint64>(0, estimate);
    while (count > 0 && step(from, count) > to)
        --count;
    while (step(from, count + 1) <= to)
        ++count;
    return count;
}

} // namespace

QString relativeDateTimeText(Date date, Date now, const QTimeZone &zone)
{
    QDateTime from = now.toDateTime().toTimeZone(zone);
    QDateTime to = date.toDateTime().toTimeZone(zone);
    // After the swap from is always the earlier instant, so every step runs forward; past keeps
    // the direction for "ago" or "in".
    const bool past = to < from;
    if (past)
        std::swap(from, to);
    const double seconds = from.secsTo(to);

    struct Unit
    {
        const char *singular;
        const char *plural;
        double approximateSeconds;
        std::function<QDateTime(const QDateTime &, qint64)> step;
    };
    const Unit units[] = {
        { "year", "years", 365.2425 * 86400, [](const QDateTime &d, qint64 n) { return d.addYears(int(n)); } },
        { "month", "months", 30.436875 * 86400, [](const QDateTime &d, qint64 n) { return d.addMonths(int(n)); } },
        { "week", "weeks", 7 * 86400, [](const QDateTime &d, qint64 n) { return d.addDays(7 * n); } },
        { "day", "days", 86400, [](const QDateTime &d, qint64 n) { return d.addDays(n); } },
        { "hour", "hours", 3600, [](const QDateTime &d, qint64 n) { return d.addSecs(3600 * n); } },
        { "minute", "minutes", 60, [](const QDateTime &d, qint64 n) { return d.addSecs(60 * n); } },
        { "second", "seconds", 1, [](const QDateTime &d, qint64 n) { return d.addSecs(n); } },
    };
    qint64 count = 0;
    // Stays on seconds when no unit has a count above zero: equal instants give "in 0 seconds".
    const Unit *unit = &units[std::size(units) - 1];
    for (const Unit &candidate : units) {
        // For instants 90 minutes apart, years through days all count 0 and hours count 1, giving
        // "1 hour".
        count = wholeUnits(from, to, qint64(std::floor(seconds / candidate.approximateSeconds)), candidate.step);
        if (count > 0) {
            unit = &candidate;
            break;
        }
    }
    // Only a count of exactly 1 takes the singular, so 0 reads "0 seconds".
    const QString phrase = QString::number(count) + u' ' + QLatin1String(count == 1 ? unit->singular : unit->plural);
    return past ? phrase + QStringLiteral(" ago") : QStringLiteral("in ") + phrase;
}

} // namespace velmorant
