#pragma once

#include "core/AppDataState.h"
#include "core/Date.h"
#include "service/CoverageRecord.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QTimeZone>

#include <optional>

namespace velmorant::ui {

// What the shared status views show, as pure functions of their fields, the store's clock and zone.

// "<prefix> not checked yet", "<prefix> checked today" for a date in today's calendar day in
// `zone`, else "<prefix> updated " and the relative phrase ("Coverage updated 3 days ago").
QString relativeFreshnessText(const QString &prefix, std::optional<Date> date, Date now, const QTimeZone &zone);

// One message block: a symbol, a title and a detail line.
struct BannerContent
{
    QString icon;
    QString title;
    QString detail;

    bool operator==(const BannerContent &) const = default;
};

BannerContent offlineCacheNoticeContent();

// The banner of a load state; none for a success without the offline notice.
template <typename Value>
std::optional<BannerContent> bannerContent(
    const AppDataState<Value> &state, const QString &emptyTitle, bool showsCachedNotice)
{
    using State = AppDataState<Value>;
    if (const auto *loading = state.template as<typename State::Loading>()) {
        return BannerContent { QStringLiteral("arrow.clockwise"), QStringLiteral("Refreshing"),
            loading->cached ? QStringLiteral("Showing the last saved result while the refresh runs.")
                            : QStringLiteral("Fetching the latest data.") };
    }
    if (const auto *success = state.template as<typename State::Success>()) {
        if (success->isCached && showsCachedNotice)
            return offlineCacheNoticeContent();
        return std::nullopt;
    }
    if (const auto *empty = state.template as<typename State::Empty>())
        return BannerContent { QStringLiteral("tray"), QStringLiteral("Nothing found"), empty->message };
    if (const auto *failure = state.template as<typename State::Failure>()) {
        QString detail = failure->error.message();
        if (failure->cached)
            detail += QStringLiteral(" Showing the last saved result.");
        return BannerContent { QStringLiteral("exclamationmark.triangle"), failure->error.title(), detail };
    }
    return BannerContent { QStringLiteral("clock"), emptyTitle, QStringLiteral("Run a refresh when you are ready.") };
}

// False for a value that is blank, or exactly "Unknown" or "None".
bool copyButtonEnabled(const QString &value);

struct SupportOpeningStatus
{
    bool isOpen = false;
    QString text; // "Open" or "Closed"

    bool operator==(const SupportOpeningStatus &) const = default;
};

// Open Monday to Friday from 09:00 up to 17:00 in `zone`.
SupportOpeningStatus supportOpeningStatus(Date at, const QTimeZone &zone);
// "Europe/London", or the system's zone when that one is unknown.
QTimeZone supportTimeZone();

// The coverage card's service-plan line; none without a record or when not eligible.
std::optional<QString> servicePlanLine(const std::optional<CoverageRecord> &coverage,
    const ServicePlanDisplayState &displayState, Date now, const QTimeZone &zone);

// How a status capsule looks: fixed sRGB fills with white text, or, for muted ones, the primary
// colour at an opacity with secondary text and a primary outline.
struct PillStyle
{
    QString title;
    QString symbol;
    std::optional<QColor> fill; // opaque sRGB; none: the primary colour at fillOpacity
    qreal fillOpacity = 0;
    bool muted = false; // unknown: secondary text, primary outline

    QColor fillColour(const QPalette &palette) const;
    QColor foregroundColour(const QPalette &palette) const;
    QColor outlineColour(const QPalette &palette) const;

    bool operator==(const PillStyle &) const = default;
};

// "Active", "Expired", "Cancelled", "Unknown": the capsule's title and the plan line's word.
QString planStatusLabel(ServicePlanDetails::Status status);

// The capsule's title is the status label (`displayText`).
PillStyle pillStyle(CoverageRecord::Status status);
PillStyle pillStyle(ServicePlanDetails::Status status);

// Secondary text: the text colour at this opacity stands out by 4.5:1 from the window, a card and
// the faint washes of message blocks, light or dark.
constexpr qreal secondaryOpacity = 0.6;

// The palette's text colour at an opacity (secondary 0.6, tertiary 0.30).
QColor primaryColour(const QPalette &palette, qreal opacity = 1.0);
QColor secondaryColour(const QPalette &palette);

} // namespace velmorant::ui
