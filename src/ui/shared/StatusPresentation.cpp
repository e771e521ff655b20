#include "ui/shared/StatusPresentation.h"

#include <QDateTime>

#include <cmath>
#include <functional>
#include <utility>

namespace velmorant::ui {

namespace {

QDateTime inZone(Date date, const QTimeZone &zone)
{
    return date.toDateTime().toTimeZone(zone);
}

// The largest count of `step`s from `from` that does not pass `to`, starting near `estimate`.
qint64 wholeUnits(const QDateTime &from, const QDateTime &to, qint64 estimate,
    const std::function<QDateTime(const QDateTime &, qint64)> &step)
{
    qint64 count = std::max<qint64>(0, estimate);
    while (count > 0 && step(from, count) > to)
        --count;
    while (step(from, count + 1) <= to)
        ++count;
    return count;
}

} // namespace

// Stands in for the store's shared relative formatter until it lands there.
QString relativeDateTimePhrase(Date date, Date now, const QTimeZone &zone)
{
    QDateTime from = inZone(now, zone);
    QDateTime to = inZone(date, zone);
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
    const Unit *unit = &units[std::size(units) - 1];
    for (const Unit &candidate : units) {
        count = wholeUnits(from, to, qint64(std::floor(seconds / candidate.approximateSeconds)), candidate.step);
        if (count > 0) {
            unit = &candidate;
            break;
        }
    }
    const QString phrase = QString::number(count) + u' ' + QLatin1String(count == 1 ? unit->singular : unit->plural);
    return past ? phrase + QStringLiteral(" ago") : QStringLiteral("in ") + phrase;
}

QString relativeFreshnessText(const QString &prefix, std::optional<Date> date, Date now, const QTimeZone &zone)
{
    if (!date)
        return prefix + QStringLiteral(" not checked yet");
    if (inZone(*date, zone).date() == inZone(now, zone).date())
        return prefix + QStringLiteral(" checked today");
    return prefix + QStringLiteral(" updated ") + relativeDateTimePhrase(*date, now, zone);
}

BannerContent offlineCacheNoticeContent()
{
    return { QStringLiteral("externaldrive.badge.checkmark"), QStringLiteral("Offline cache"),
        QStringLiteral("Showing the last saved successful result.") };
}

bool copyButtonEnabled(const QString &value)
{
    return !value.trimmed().isEmpty() && value != QLatin1String("Unknown") && value != QLatin1String("None");
}

SupportOpeningStatus supportOpeningStatus(Date at, const QTimeZone &zone)
{
    const QDateTime local = inZone(at, zone);
    const int weekday = local.date().dayOfWeek(); // 1 Monday … 7 Sunday
    const int minutes = local.time().hour() * 60 + local.time().minute();
    const bool open = weekday >= 1 && weekday <= 5 && minutes >= 540 && minutes < 1020;
    return { open, open ? QStringLiteral("Open") : QStringLiteral("Closed") };
}

QTimeZone supportTimeZone()
{
    const QTimeZone london("Europe/London");
    return london.isValid() ? london : QTimeZone::systemTimeZone();
}

std::optional<QString> servicePlanLine(const std::optional<CoverageRecord> &coverage,
    const ServicePlanDisplayState &displayState, Date now, const QTimeZone &zone)
{
    if (!coverage)
        return std::nullopt;
    switch (displayState.kind) {
    case ServicePlanDisplayState::Kind::notEligible:
        return std::nullopt;
    case ServicePlanDisplayState::Kind::needsPlan:
        return QStringLiteral("Extend your coverage with a service plan.");
    case ServicePlanDisplayState::Kind::plan:
        break;
    }
    if (!displayState.details)
        return std::nullopt;
    const ServicePlanDetails &details = *displayState.details;
    switch (details.status()) {
    case ServicePlanDetails::Status::expired:
        return QStringLiteral("Service plan status: Expired.");
    case ServicePlanDetails::Status::cancelled:
        return QStringLiteral("Service plan status: Cancelled.");
    case ServicePlanDetails::Status::unknown:
        return QStringLiteral("Service plan status: Unknown.");
    case ServicePlanDetails::Status::active:
        break;
    }
    const std::optional<int> days = details.daysUntilStart(now, zone);
    if (days == 1)
        return QStringLiteral("Service plan starts tomorrow.");
    if (days && *days > 1)
        return QStringLiteral("Service plan starts in %1 days.").arg(*days);
    return QStringLiteral("Service plan finishes ") + details.formattedEndDate() + u'.';
}

QColor primaryColour(const QPalette &palette, qreal opacity)
{
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor secondaryColour(const QPalette &palette)
{
    return primaryColour(palette, 0.55);
}

QColor PillStyle::fillColour(const QPalette &palette) const
{
    return fill ? *fill : primaryColour(palette, fillOpacity);
}

QColor PillStyle::foregroundColour(const QPalette &palette) const
{
    return muted ? secondaryColour(palette) : QColor(Qt::white);
}

QColor PillStyle::outlineColour(const QPalette &palette) const
{
    if (muted)
        return primaryColour(palette, 0.08);
    QColor white(Qt::white);
    white.setAlphaF(0.18f);
    return white;
}

namespace {

const QColor green = QColor::fromRgbF(0, 0.45f, 0.18f);
const QColor amber = QColor::fromRgbF(0.78f, 0.5f, 0);
const QColor burntOrange = QColor::fromRgbF(0.72f, 0.3f, 0);

PillStyle unknownPill()
{
    return { QStringLiteral("Unknown"), QStringLiteral("questionmark.circle.fill"), std::nullopt, 0.08, true };
}

PillStyle activePill()
{
    return { QStringLiteral("Active"), QStringLiteral("checkmark.seal.fill"), green, 0, false };
}

PillStyle expiredPill()
{
    return { QStringLiteral("Expired"), QStringLiteral("exclamationmark.triangle.fill"), burntOrange, 0, false };
}

} // namespace

PillStyle pillStyle(CoverageRecord::Status status)
{
    switch (status) {
    case CoverageRecord::Status::active:
        return activePill();
    case CoverageRecord::Status::expiringSoon:
        return { QStringLiteral("Expiring Soon"), QStringLiteral("clock.badge.exclamationmark.fill"), amber, 0, false };
    case CoverageRecord::Status::expired:
    case CoverageRecord::Status::inactive:
        return expiredPill();
    case CoverageRecord::Status::unknown:
        break;
    }
    return unknownPill();
}

PillStyle pillStyle(ServicePlanDetails::Status status)
{
    switch (status) {
    case ServicePlanDetails::Status::active:
        return activePill();
    case ServicePlanDetails::Status::expired:
        return expiredPill();
    case ServicePlanDetails::Status::cancelled:
        return { QStringLiteral("Cancelled"), QStringLiteral("xmark.seal.fill"), std::nullopt, 0.35, false };
    case ServicePlanDetails::Status::unknown:
        break;
    }
    return unknownPill();
}

} // namespace velmorant::ui
