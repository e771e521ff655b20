/*
 * Turns coverage, service-plan and support data into the text, symbol names and colours that the
 * shared status views show. Date checks first convert to the given zone through inZone, so
 * "today", the weekday and the opening hours are judged in that zone, not the machine's. Colours
 * are built from the palette passed in, or from fixed sRGB values. Pill styles come from shared
 * helpers, so a coverage status and a plan status with the same meaning look alike.
 */
#include "ui/shared/StatusPresentation.h"

#include "core/RelativeDateText.h"

#include <QDateTime>

namespace velmorant::ui {

namespace {

QDateTime inZone(Date date, const QTimeZone &zone)
{
    return date.toDateTime().toTimeZone(zone);
}

} // namespace

QString relativeFreshnessText(const QString &prefix, std::optional<Date> date, Date now, const QTimeZone &zone)
{
    if (!date)
        return prefix + QStringLiteral(" not checked yet");
    // Calendar days in `zone` are compared, not elapsed time. A check at 23:50, seen at 00:10 the
    // next day, gets the relative phrase rather than "today".
    if (inZone(*date, zone).date() == inZone(now, zone).date())
        return prefix + QStringLiteral(" checked today");
    return prefix + QStringLiteral(" updated ") + relativeDateTimeText(*date, now, zone);
}

BannerContent offlineCacheNoticeContent()
{
    return { QStringLiteral("externaldrive.badge.checkmark"), QStringLiteral("Offline cache"),
        QStringLiteral("Showing the last saved successful result.") };
}

bool copyButtonEnabled(const QString &value)
{
    // Trimming comes first, so a value of only spaces counts as blank. The comparisons are exact,
    // so "unknown" in lower case still enables the button.
    return !value.trimmed().isEmpty() && value != QLatin1String("Unknown") && value != QLatin1String("None");
}

SupportOpeningStatus supportOpeningStatus(Date at, const QTimeZone &zone)
{
    const QDateTime local = inZone(at, zone);
    const int weekday = local.date().dayOfWeek(); // 1 Monday … 7 Sunday
    const int minutes = local.time().hour() * 60 + local.time().minute();
    // The time is counted in minutes since midnight. 09:00 is 9 × 60 = 540 and 17:00 is 1020, so
    // 16:59 (1019) is open and 17:00 is closed.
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
    // Without a coverage record there is no line, whatever the display state.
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
    // A plan state that carries no details also gives no line.
    if (!displayState.details)
        return std::nullopt;
    const ServicePlanDetails &details = *displayState.details;
    // Any status other than active shows its label, for example "Service plan status: Expired."
    if (details.status() != ServicePlanDetails::Status::active)
        return QStringLiteral("Service plan status: ") + planStatusLabel(details.status()) + u'.';
    // A future start comes before the end date. 1 day gives "tomorrow" and 3 gives "starts in 3
    // days"; no value, zero or negative days fall through to the end date.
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
    // Only the alpha changes, so the colour keeps the palette's text hue.
    colour.setAlphaF(float(opacity));
    return colour;
}

QColor secondaryColour(const QPalette &palette)
{
    return primaryColour(palette, secondaryOpacity);
}

QColor PillStyle::fillColour(const QPalette &palette) const
{
    // A fixed fill wins. Without one, the fill is the text colour at fillOpacity, for example 0.08
    // for unknown and 0.35 for cancelled.
    return fill ? *fill : primaryColour(palette, fillOpacity);
}

QColor PillStyle::foregroundColour(const QPalette &palette) const
{
    // Muted pills use secondary text; every other pill draws white on its fill.
    return muted ? secondaryColour(palette) : QColor(Qt::white);
}

QColor PillStyle::outlineColour(const QPalette &palette) const
{
    // Muted pills get a faint outline of the text colour at 0.08; the others get white at 0.18
    // alpha.
    if (muted)
        return primaryColour(palette, 0.08);
    QColor white(Qt::white);
    white.setAlphaF(0.18f);
    return white;
}

namespace {

// These are fixed sRGB fills shared by coverage and plan pills.
const QColor green = QColor::fromRgbF(0, 0.45f, 0.18f);
const QColor amber = QColor::fromRgbF(0.78f, 0.5f, 0);
const QColor burntOrange = QColor::fromRgbF(0.72f, 0.3f, 0);

PillStyle unknownPill(const QString &title)
{
    // An unknown pill has no fixed fill and is muted, so all its colours come from the palette.
    return { title, QStringLiteral("questionmark.circle.fill"), std::nullopt, 0.08, true };
}

PillStyle activePill(const QString &title)
{
    return { title, QStringLiteral("checkmark.seal.fill"), green, 0, false };
}

PillStyle expiredPill(const QString &title)
{
    return { title, QStringLiteral("exclamationmark.triangle.fill"), burntOrange, 0, false };
}

} // namespace

PillStyle pillStyle(CoverageRecord::Status status)
{
    const QString title = displayText(status);
    switch (status) {
    case CoverageRecord::Status::active:
        return activePill(title);
    case CoverageRecord::Status::expiringSoon:
        return { title, QStringLiteral("clock.badge.exclamationmark.fill"), amber, 0, false };
    case CoverageRecord::Status::expired:
    // Expired and inactive coverage share the same warning look.
    case CoverageRecord::Status::inactive:
        return expiredPill(title);
    case CoverageRecord::Status::unknown:
        break;
    }
    // Unknown, and any value not handled above, falls to the muted question-mark style.
    return unknownPill(title);
}

QString planStatusLabel(ServicePlanDetails::Status status)
{
    switch (status) {
    case ServicePlanDetails::Status::active:
        return QStringLiteral("Active");
    case ServicePlanDetails::Status::expired:
        return QStringLiteral("Expired");
    case ServicePlanDetails::Status::cancelled:
        return QStringLiteral("Cancelled");
    case ServicePlanDetails::Status::unknown:
        break;
    }
    // Unknown, and any value not listed, reads "Unknown".
    return QStringLiteral("Unknown");
}

PillStyle pillStyle(ServicePlanDetails::Status status)
{
    const QString title = planStatusLabel(status);
    switch (status) {
    case ServicePlanDetails::Status::active:
        return activePill(title);
    case ServicePlanDetails::Status::expired:
        return expiredPill(title);
    case ServicePlanDetails::Status::cancelled:
        // Cancelled has no fixed fill but is not muted, so it draws white text on the text colour
        // at 0.35.
        return { title, QStringLiteral("xmark.seal.fill"), std::nullopt, 0.35, false };
    case ServicePlanDetails::Status::unknown:
        break;
    }
    return unknownPill(title);
}

} // namespace velmorant::ui
