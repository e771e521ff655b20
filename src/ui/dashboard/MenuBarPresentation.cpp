/*
 * Turns a snapshot of the store into what the tray panel shows. MenuBarInputs::from copies the
 * onboarding flag, the mode and the estimate and coverage states. menuNoticeKind picks at most one
 * notice from those inputs and the given time. presentMenuBar then derives the layout choice,
 * header, summary texts and cached flag from the same inputs. Equal inputs and time give equal
 * presentations, which the defaulted comparison can detect.
 */
#include "ui/dashboard/MenuBarPresentation.h"

#include "store/AppStore.h"

namespace velmorant::ui {

namespace {

// 24 hours; the test below uses >=, so an estimate checked exactly 86,400 seconds ago already
// needs a refresh.
constexpr double staleEstimateSeconds = 86'400;

} // namespace

MenuBarInputs MenuBarInputs::from(const AppStore &store)
{
    return MenuBarInputs {
        .hasCompletedOnboarding = store.settings().hasCompletedOnboarding,
        .sellingMode = store.settings().orvantaModeEnabled,
        .estimateState = store.estimateState(),
        .hasCoverageRecord = store.coverageRecord().has_value(),
        .coverageState = store.coverageState(),
    };
}

MenuNoticeContent menuNoticeContent(MenuNoticeKind kind)
{
    switch (kind) {
    case MenuNoticeKind::setupRequired:
        return { QStringLiteral("Setup Required"),
            QStringLiteral("Finish setting up Velmorant to see your device status."),
            QStringLiteral("MenuSetupRequiredNotice") };
    case MenuNoticeKind::deviceUnregistered:
        return { QStringLiteral("Device Unregistered"),
            QStringLiteral("Register this Mac to check its coverage status."),
            QStringLiteral("MenuDeviceUnregisteredNotice") };
    case MenuNoticeKind::quoteRefreshRequired:
        return { QStringLiteral("Quote Refresh Required"),
            QStringLiteral("Open Trade-in to review or refresh this estimate."),
            QStringLiteral("MenuQuoteRefreshRequiredNotice") };
    }
    // Reached only for a value outside the named kinds; it yields empty texts.
    return {};
}

std::optional<MenuNoticeKind> menuNoticeKind(const MenuBarInputs &inputs, Date now)
{
    // Setup outranks the mode's own notice: incomplete onboarding in selling mode with no estimate
    // still gives setupRequired.
    if (!inputs.hasCompletedOnboarding)
        return MenuNoticeKind::setupRequired;
    if (inputs.sellingMode) {
        const std::optional<TradeInEstimate> estimate = inputs.estimateState.value();
        // An estimate state holding no value counts the same as a stale one.
        if (!estimate || now.secondsSince(estimate->checkedAt) >= staleEstimateSeconds)
            return MenuNoticeKind::quoteRefreshRequired;
        return std::nullopt;
    }
    // Buying mode asks only whether a coverage record exists; the coverage state is not consulted
    // here.
    if (!inputs.hasCoverageRecord)
        return MenuNoticeKind::deviceUnregistered;
    return std::nullopt;
}

MenuBarPresentation presentMenuBar(const MenuBarInputs &inputs, Date now, const QTimeZone &)
{
    MenuBarPresentation presentation;
    presentation.noticeKind = menuNoticeKind(inputs, now);
    if (presentation.noticeKind)
        presentation.notice = menuNoticeContent(*presentation.noticeKind);
    // True exactly when onboarding is incomplete, since only that case yields setupRequired.
    presentation.setupLayout = presentation.noticeKind == MenuNoticeKind::setupRequired;
    presentation.headerSymbol
        = inputs.sellingMode ? QStringLiteral("sterlingsign.circle") : QStringLiteral("checkmark.seal");
    presentation.modeText = inputs.sellingMode ? QStringLiteral("Orvanta") : QStringLiteral("Quenmora");
    // Both summaries are off in the setup layout; otherwise exactly one is on, chosen by mode.
    presentation.showsEstimateSummary = !presentation.setupLayout && inputs.sellingMode;
    presentation.showsCoverageSummary = !presentation.setupLayout && !inputs.sellingMode;

    const std::optional<TradeInEstimate> estimate = inputs.estimateState.value();
    // Filled even when the estimate summary is hidden; "Calculating" stands in while the state
    // holds no estimate.
    presentation.cashText = estimate ? estimate->displayValue : QStringLiteral("Calculating");
    presentation.storeCreditText = estimate ? estimate->storeCreditDisplayValue() : QStringLiteral("Calculating");

    // Only a success state can be cached; every other state leaves the flag false.
    const auto *success = inputs.coverageState.as<AppDataState<CoverageRecord>::Success>();
    presentation.isCached = success && success->isCached;
    return presentation;
}

} // namespace velmorant::ui
