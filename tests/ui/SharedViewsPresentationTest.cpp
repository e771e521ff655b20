// What the shared status views say: freshness, banners, copy buttons, support hours, the
// service-plan line and the status capsules.
#include "ui/shared/StatusPresentation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace velmorant::ui {

namespace shared_views_presentation_test {
namespace {

// Every test here builds its dates in this named zone, so London's summer time applies; the July
// cases below depend on the one-hour offset it brings.
const QTimeZone london("Europe/London");

// Turns a London wall-clock time into a Date: londonTime(2026, 7, 6, 9, 0) is 08:00 UTC, while a
// January time equals UTC.
Date londonTime(int year, int month, int day, int hour, int minute)
{
    return Date::fromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute), london));
}

// With now at 23:59 on 12 March, only a date on that same day reads "checked today". Any other
// date reads as a span truncated to its largest unit: 23:30 on the 11th is 24 h 29 min earlier, so
// "1 day ago"; 26 February is 14 days earlier, so "2 weeks"; and 1 March 2025 is 376 days earlier,
// so "1 year".
TEST(SharedViewsPresentationTest, FreshnessWording)
{
    const Date now = londonTime(2026, 3, 12, 23, 59);
    struct Case
    {
        const char *name;
        std::optional<Date> date;
        const char *expected;
    };
    // A missing date gets its own wording, and a later date is phrased forward: 00:00 on the 14th
    // is 24 h 1 min ahead, so "in 1 day".
    const Case cases[] = {
        { "no date", std::nullopt, "Coverage not checked yet" },
        { "earlier today", londonTime(2026, 3, 12, 0, 1), "Coverage checked today" },
        { "three days ago", londonTime(2026, 3, 9, 23, 59), "Coverage updated 3 days ago" },
        { "late yesterday", londonTime(2026, 3, 11, 23, 30), "Coverage updated 1 day ago" },
        { "two weeks ago", londonTime(2026, 2, 26, 12, 0), "Coverage updated 2 weeks ago" },
        { "a year ago", londonTime(2025, 3, 1, 12, 0), "Coverage updated 1 year ago" },
        { "tomorrow", londonTime(2026, 3, 14, 0, 0), "Coverage updated in 1 day" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(relativeFreshnessText(QStringLiteral("Coverage"), c.date, now, london), QLatin1String(c.expected))
            << c.name;

    // "Today" is the day in the store's zone: 23:00 and 00:30 in London are one evening in New York.
    const Date justAfterMidnight = londonTime(2026, 3, 13, 0, 30);
    // In London these fall on different calendar days, so the 90-minute gap is worded as a span
    // and truncated to "1 hour ago".
    const Date lateEvening = londonTime(2026, 3, 12, 23, 0);
    EXPECT_EQ(relativeFreshnessText(QStringLiteral("Estimate"), lateEvening, justAfterMidnight, london),
        QStringLiteral("Estimate updated 1 hour ago"));
    // The same two instants, read in New York, fall on one evening of the 12th there. The zone
    // argument, not the instants, decides which calendar day counts.
    EXPECT_EQ(relativeFreshnessText(
                  QStringLiteral("Estimate"), lateEvening, justAfterMidnight, QTimeZone("America/New_York")),
        QStringLiteral("Estimate checked today"));
}

// bannerContent returns nullopt when there is nothing to show: a fresh success never has a banner,
// and a cached success shows the offline-cache banner only when showsCachedNotice is true. Every
// other state has a banner. A cached value changes its detail: while loading it names the saved
// result, and on failure a sentence is appended to the error's message.
TEST(SharedViewsPresentationTest, BannerForEveryState)
{
    using State = AppDataState<QString>;
    // The expected title and message are read from this same error object, so the cases check that
    // the banner passes the error's own texts through.
    const AppAPIError offline(AppAPIError::Case::offline);
    const Date when = londonTime(2026, 3, 12, 9, 0);
    struct Case
    {
        const char *name;
        State state;
        bool showsCachedNotice;
        std::optional<BannerContent> expected;
    };
    // Only the idle case shows the title passed to bannerContent. An empty state shows its message
    // as detail under "Nothing found", and an unknown error's text becomes the detail under
    // "Something went wrong".
    const Case cases[] = {
        { "loading", State::loading(), false,
            BannerContent { "arrow.clockwise", "Refreshing", "Fetching the latest data." } },
        { "loading with a cached value", State::loading(QStringLiteral("saved")), false,
            BannerContent {
                "arrow.clockwise", "Refreshing", "Showing the last saved result while the refresh runs." } },
        { "cached success with the notice", State::success(QStringLiteral("v"), when, true), true,
            BannerContent {
                "externaldrive.badge.checkmark", "Offline cache", "Showing the last saved successful result." } },
        { "cached success without the notice", State::success(QStringLiteral("v"), when, true), false, std::nullopt },
        { "fresh success", State::success(QStringLiteral("v"), when, false), true, std::nullopt },
        { "empty", State::empty(QStringLiteral("No order is linked yet.")), false,
            BannerContent { "tray", "Nothing found", "No order is linked yet." } },
        { "failure", State::failure(offline), false,
            BannerContent { "exclamationmark.triangle", offline.title(), offline.message() } },
        { "failure with a cached value", State::failure(offline, QStringLiteral("saved")), false,
            BannerContent { "exclamationmark.triangle", offline.title(),
                offline.message() + QStringLiteral(" Showing the last saved result.") } },
        { "unknown failure with its text", State::failure(AppAPIError::unknown(QStringLiteral("Boom."))), false,
            BannerContent { "exclamationmark.triangle", "Something went wrong", "Boom." } },
        { "idle", State::idle(), false,
            BannerContent { "clock", "No linked order", "Run a refresh when you are ready." } },
    };
    for (const Case &c : cases) {
        const auto content = bannerContent(c.state, QStringLiteral("No linked order"), c.showsCachedNotice);
        EXPECT_EQ(content, c.expected) << c.name;
    }
    // The notice follows the message after its own single leading blank.
    const auto failed = bannerContent(State::failure(offline, QStringLiteral("saved")), QString(), false);
    ASSERT_TRUE(failed);
    // The appended notice brings exactly one leading space, so joining it to the message must
    // never make two in a row. An empty idle title is enough here, because a failure never shows
    // it.
    EXPECT_FALSE(failed->detail.contains(QStringLiteral("  ")));
}

// Copying is disabled only for values that are blank after trimming or exactly "Unknown" or
// "None". That comparison is case-sensitive and untrimmed, so "unknown", "none" and "Unknown "
// stay copyable.
TEST(SharedViewsPresentationTest, CopyButtonEnablement)
{
    const std::pair<const char *, bool> cases[] = {
        { "", false },
        { "   ", false },
        { " \n\t", false },
        { "Unknown", false },
        { "None", false },
        { "unknown", true },
        { "Unknown ", true },
        { "none", true },
        { "C02XY1234567", true },
    };
    for (const auto &[value, enabled] : cases)
        EXPECT_EQ(copyButtonEnabled(QLatin1String(value)), enabled) << '"' << value << '"';
}

// Support is open Monday to Friday from 09:00 up to, but not including, 17:00 London time; 16
// March 2026 is a Monday. In summer time, 09:00 in London is 08:00 UTC, so a check made in UTC
// would wrongly call 09:00 closed.
TEST(SharedViewsPresentationTest, SupportOpeningHoursInLondon)
{
    struct Case
    {
        const char *name;
        Date at;
        bool open;
    };
    const Case cases[] = {
        { "Monday 08:59", londonTime(2026, 3, 16, 8, 59), false },
        { "Monday 09:00", londonTime(2026, 3, 16, 9, 0), true },
        { "Monday 16:59", londonTime(2026, 3, 16, 16, 59), true },
        { "Monday 17:00", londonTime(2026, 3, 16, 17, 0), false },
        { "Friday 12:00", londonTime(2026, 3, 20, 12, 0), true },
        { "Saturday 12:00", londonTime(2026, 3, 21, 12, 0), false },
        { "Sunday 10:00", londonTime(2026, 3, 22, 10, 0), false },
        { "summer time Monday 09:00 (08:00 UTC)", londonTime(2026, 7, 6, 9, 0), true },
        { "summer time Monday 08:30 (07:30 UTC)", londonTime(2026, 7, 6, 8, 30), false },
        { "winter Monday 16:30 (16:30 UTC)", londonTime(2026, 1, 5, 16, 30), true },
    };
    for (const Case &c : cases) {
        // The status carries both the flag and its text, and the text is always "Open" or "Closed"
        // in step with the flag.
        const SupportOpeningStatus status = supportOpeningStatus(c.at, london);
        EXPECT_EQ(status.isOpen, c.open) << c.name;
        EXPECT_EQ(status.text, c.open ? QStringLiteral("Open") : QStringLiteral("Closed")) << c.name;
    }
    // 16:30 in London in summer is 15:30 UTC: the zone decides, not UTC.
    EXPECT_EQ(supportOpeningStatus(londonTime(2026, 7, 6, 17, 30), london).isOpen, false);
}

// TZ is pointed at New York and tzset makes the C library reread it, so supportTimeZone and the
// opening check run under a foreign system zone. Both results are captured, and TZ is put back,
// before any expectation is checked.
TEST(SharedViewsPresentationTest, SupportZoneIsLondonWhateverTheSystemZone)
{
    // qgetenv gives a null array when TZ is unset, which lets the restore below tell an unset
    // variable from one set to an empty value.
    const QByteArray previous = qgetenv("TZ");
    qputenv("TZ", "America/New_York");
    tzset();
    const QTimeZone zone = supportTimeZone();
    // Monday 09:30 in London is 04:30 or 05:30 in New York.
    const bool open = supportOpeningStatus(londonTime(2026, 3, 16, 9, 30), zone).isOpen;
    if (previous.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    tzset();
    EXPECT_EQ(zone.id(), QByteArray("Europe/London"));
    EXPECT_TRUE(open);
}

// With now at 15:00 on 12 March 2026, a start 12 days ahead reads "starts in 12 days", and the
// 13th reads "starts tomorrow", even when written day/month/year. A start on or before today, or
// one that cannot be read, gives the end date as "12 Mar 2031". An unreadable end is shown as
// written, and a missing one as "Unknown".
TEST(SharedViewsPresentationTest, ServicePlanLine)
{
    const Date now = londonTime(2026, 3, 12, 15, 0);
    // Only whether this record is passed differs between cases; without a record, servicePlanLine
    // gives no line whatever the state.
    CoverageRecord coverage;
    coverage.serialNumber = QStringLiteral("C02XY1234567");
    coverage.servicePlanStatus = QStringLiteral("Active");
    // The optional dates let a case leave startDate or endDate unset entirely, which differs from
    // passing an unreadable string.
    auto plan = [](const char *status, std::optional<const char *> start, std::optional<const char *> end) {
        ServicePlanDetails details;
        details.statusText = QLatin1String(status);
        if (start)
            details.startDate = QLatin1String(*start);
        if (end)
            details.endDate = QLatin1String(*end);
        return ServicePlanDisplayState::plan(details);
    };
    struct Case
    {
        const char *name;
        bool hasRecord;
        ServicePlanDisplayState state;
        std::optional<const char *> expected;
    };
    // Status is checked before dates. "active" matches in any letter case. A cancelled plan
    // reports its status even when its start is in the future, and an unrecognised status such as
    // "Pending" shows as "Unknown". A plan that is not eligible gives no line.
    const Case cases[] = {
        { "starts in 12 days", true, plan("Active", "2026-03-24", "2031-03-24"), "Service plan starts in 12 days." },
        { "starts tomorrow", true, plan("Active", "13/03/2026", "2031-03-13"), "Service plan starts tomorrow." },
        { "started today", true, plan("Active", "2026-03-12", "2031-03-12"), "Service plan finishes 12 Mar 2031." },
        { "started earlier", true, plan("active", "2024-01-01", "2029-01-01"), "Service plan finishes 1 Jan 2029." },
        { "unreadable start", true, plan("Active", "soon", "2031-03-12"), "Service plan finishes 12 Mar 2031." },
        { "no end date", true, plan("Active", "2024-01-01", std::nullopt), "Service plan finishes Unknown." },
        { "unreadable end date", true, plan("Active", std::nullopt, "next year"), "Service plan finishes next year." },
        { "cancelled in the future", true, plan("Cancelled", "2027-01-01", "2032-01-01"),
            "Service plan status: Cancelled." },
        { "expired", true, plan("Expired", "2020-01-01", "2025-01-01"), "Service plan status: Expired." },
        { "unknown status", true, plan("Pending", "2020-01-01", "2025-01-01"), "Service plan status: Unknown." },
        { "needs a plan", true, ServicePlanDisplayState::needsPlan(), "Extend your coverage with a service plan." },
        { "not eligible", true, ServicePlanDisplayState::notEligible(), std::nullopt },
        { "no record", false, ServicePlanDisplayState::needsPlan(), std::nullopt },
        { "no record with a plan", false, plan("Active", "2026-03-24", std::nullopt), std::nullopt },
    };
    for (const Case &c : cases) {
        const auto line = servicePlanLine(c.hasRecord ? std::optional(coverage) : std::nullopt, c.state, now, london);
        if (c.expected)
            EXPECT_EQ(line, QString::fromUtf8(*c.expected)) << c.name;
        else
            EXPECT_EQ(line, std::nullopt) << c.name;
    }
}

// Known good, warning and bad states use fixed fills with white text and a white outline at 18%
// opacity. An unknown state takes the palette's WindowText instead: 8% for the fill and outline,
// and secondaryOpacity for the text. A cancelled plan's fill is WindowText at 35%, and an inactive
// coverage looks exactly like an expired one.
TEST(SharedViewsPresentationTest, PillTitlesSymbolsAndColours)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(20, 30, 40));
    const QColor white(Qt::white);
    // The colour is taken by value, so each call returns a changed copy and leaves the caller's
    // colour as it was.
    auto withAlpha = [](QColor colour, qreal alpha) {
        colour.setAlphaF(float(alpha));
        return colour;
    };
    struct Case
    {
        const char *name;
        PillStyle style;
        const char *title;
        const char *symbol;
        QColor fill;
        QColor foreground;
        QColor outline;
    };
    // These are given as sRGB fractions. Comparing through rgba() below rounds them to 8-bit
    // channels with alpha included, so a fill that differs only in opacity still fails.
    const QColor green = QColor::fromRgbF(0, 0.45f, 0.18f);
    const QColor amber = QColor::fromRgbF(0.78f, 0.5f, 0);
    const QColor orange = QColor::fromRgbF(0.72f, 0.3f, 0);
    const QColor whiteOutline = withAlpha(white, 0.18);
    const QColor primaryOutline = withAlpha(QColor(20, 30, 40), 0.08);
    const QColor secondary = withAlpha(QColor(20, 30, 40), secondaryOpacity);
    using CS = CoverageRecord::Status;
    using PS = ServicePlanDetails::Status;
    const Case cases[] = {
        { "coverage active", pillStyle(CS::active), "Active", "checkmark.seal.fill", green, white, whiteOutline },
        { "coverage expiring", pillStyle(CS::expiringSoon), "Expiring Soon", "clock.badge.exclamationmark.fill", amber,
            white, whiteOutline },
        { "coverage expired", pillStyle(CS::expired), "Expired", "exclamationmark.triangle.fill", orange, white,
            whiteOutline },
        { "coverage inactive", pillStyle(CS::inactive), "Expired", "exclamationmark.triangle.fill", orange, white,
            whiteOutline },
        { "coverage unknown", pillStyle(CS::unknown), "Unknown", "questionmark.circle.fill",
            withAlpha(QColor(20, 30, 40), 0.08), secondary, primaryOutline },
        { "plan active", pillStyle(PS::active), "Active", "checkmark.seal.fill", green, white, whiteOutline },
        { "plan expired", pillStyle(PS::expired), "Expired", "exclamationmark.triangle.fill", orange, white,
            whiteOutline },
        { "plan cancelled", pillStyle(PS::cancelled), "Cancelled", "xmark.seal.fill",
            withAlpha(QColor(20, 30, 40), 0.35), white, whiteOutline },
        { "plan unknown", pillStyle(PS::unknown), "Unknown", "questionmark.circle.fill",
            withAlpha(QColor(20, 30, 40), 0.08), secondary, primaryOutline },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.style.title, QLatin1String(c.title)) << c.name;
        EXPECT_EQ(c.style.symbol, QLatin1String(c.symbol)) << c.name;
        EXPECT_EQ(c.style.fillColour(palette).rgba(), c.fill.rgba()) << c.name;
        EXPECT_EQ(c.style.foregroundColour(palette).rgba(), c.foreground.rgba()) << c.name;
        EXPECT_EQ(c.style.outlineColour(palette).rgba(), c.outline.rgba()) << c.name;
    }
    // The fixed fills are opaque sRGB.
    EXPECT_EQ(pillStyle(CS::active).fillColour(palette), QColor::fromRgbF(0, 0.45f, 0.18f, 1));
}

} // namespace
} // namespace shared_views_presentation_test

} // namespace velmorant::ui
