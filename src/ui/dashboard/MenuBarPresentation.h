#pragma once

#include "core/AppDataState.h"
#include "core/Date.h"
#include "service/CoverageRecord.h"
#include "tradein/TradeInEstimate.h"

#include <QString>
#include <QTimeZone>

#include <optional>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// The notice the tray panel shows; none when nothing asks the user to act.
enum class MenuNoticeKind { setupRequired, deviceUnregistered, quoteRefreshRequired };

struct MenuNoticeContent
{
    QString title;
    QString message;
    QString accessibilityIdentifier;
    bool operator==(const MenuNoticeContent &) const = default;
};

// What the panel reads of the store.
struct MenuBarInputs
{
    bool hasCompletedOnboarding = false;
    bool sellingMode = false;
    AppDataState<TradeInEstimate> estimateState;
    bool hasCoverageRecord = false;
    AppDataState<CoverageRecord> coverageState;

    static MenuBarInputs from(const AppStore &store);
};

struct MenuBarPresentation
{
    std::optional<MenuNoticeKind> noticeKind;
    std::optional<MenuNoticeContent> notice;
    bool setupLayout = false; // the setup notice and one open button, nothing else
    QString headerSymbol; // "sterlingsign.circle" selling, "checkmark.seal" buying
    QString modeText; // "Orvanta" selling, "Quenmora" buying
    bool showsEstimateSummary = false;
    bool showsCoverageSummary = false;
    QString cashText;
    QString storeCreditText;
    bool isCached = false; // the coverage summary's cached flag
    bool operator==(const MenuBarPresentation &) const = default;
};

MenuNoticeContent menuNoticeContent(MenuNoticeKind kind);
std::optional<MenuNoticeKind> menuNoticeKind(const MenuBarInputs &inputs, Date now);
// `now` is the store clock's time at drawing: the 24-hour test uses it and nothing else.
MenuBarPresentation presentMenuBar(const MenuBarInputs &inputs, Date now, const QTimeZone &zone);

} // namespace velmorant::ui
