/*
 * Checks that relativeDateTimeText describes a date against a given now in the London zone, using
 * the largest whole calendar unit with its full name: "ago" for past dates and "in" for future
 * ones.
 */
#include "core/RelativeDateText.h"

#include <gtest/gtest.h>

namespace velmorant {
namespace relative_date_text_test {
namespace {

// Parses ISO 8601 text, where the trailing Z marks UTC, into a QDateTime and turns it into a Date.
// Each case uses this for both of its instants.
Date at(const char *isoText)
{
    return Date::fromDateTime(QDateTime::fromString(QLatin1String(isoText), Qt::ISODate));
}

TEST(RelativeDateTextTest, LargestWholeCalendarUnitWithFullNames)
{
    const QTimeZone london("Europe/London");
    struct Case
    {
        const char *date;
        const char *now;
        const char *expected;
    };
    const Case cases[] = {
        { "2026-12-13T10:00:00Z", "2026-12-13T12:00:00Z", "2 hours ago" },
        { "2026-12-13T11:59:59Z", "2026-12-13T12:00:00Z", "1 second ago" },
        { "2026-12-16T12:00:00Z", "2026-12-13T12:00:00Z", "in 3 days" },
        { "2026-11-29T12:00:00Z", "2026-12-13T12:00:00Z", "2 weeks ago" },
        // Calendar months, not 30-day blocks: 31 January to 27 February is not yet a month.
        { "2026-01-31T12:00:00Z", "2026-02-27T12:00:00Z", "3 weeks ago" },
        { "2026-02-01T12:00:00Z", "2026-03-01T12:00:00Z", "1 month ago" },
        { "2026-01-15T12:00:00Z", "2026-02-15T12:00:00Z", "1 month ago" },
        { "2024-12-13T12:00:00Z", "2026-12-13T12:00:00Z", "2 years ago" },
    };
    // Streams each case's date on failure, so a failing row can be told from the others.
    for (const Case &c : cases)
        EXPECT_EQ(relativeDateTimeText(at(c.date), at(c.now), london), QLatin1String(c.expected)) << c.date;
}

} // namespace
} // namespace relative_date_text_test
} // namespace velmorant
