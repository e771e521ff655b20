#pragma once

#include "core/AppDataState.h"
#include "core/Date.h"
#include "core/DeviceProfile.h"
#include "service/CoverageRecord.h"
#include "service/OrderDetails.h"
#include "tradein/CompletedTradeInIntake.h"
#include "tradein/SellOnboardingStep.h"
#include "tradein/TradeInEstimate.h"
#include "ui/screens/ScreenTexts.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// The live-chat panel's state: the spinner while loading, the fallback block while unavailable.
struct SupportChatState
{
    enum class Kind { unavailable, loading, available };

    Kind kind = Kind::loading;
    QString message; // the failure text while unavailable

    static SupportChatState loading() { return {}; }
    static SupportChatState available() { return { Kind::available, {} }; }
    static SupportChatState unavailable(QString message) { return { Kind::unavailable, std::move(message) }; }

    bool operator==(const SupportChatState &) const = default;
};

// The state after the web view reports: its loading flag written first, then its failure text.
SupportChatState nextChatState(
    const SupportChatState &state, bool isLoading, const std::optional<QString> &errorMessage);

// The fallback block's detail: the failure text and what the owner can do instead.
QString chatUnavailableDetail(const QString &message);

// The linked order's number, else the coverage record's, else "Unknown".
QString supportOrderNumber(const std::optional<OrderDetails> &order, const std::optional<CoverageRecord> &coverage);

// What the support screen reads of the store.
struct SupportInputs
{
    DeviceProfile deviceProfile;
    std::optional<OrderDetails> orderDetails;
    std::optional<CoverageRecord> coverageRecord;
    bool sellingMode = false; // settings.orvantaModeEnabled
    std::optional<CompletedTradeInIntake> lastCompletedTradeInIntake;
    std::optional<TradeInEstimate> lastTradeInEstimate;
    AppDataState<TradeInEstimate> estimateState;
    std::vector<SellOnboardingStep> sellOnboardingSteps;
};

SupportInputs supportInputs(const AppStore &store);

// The opening-hours status line: "Open" with a green tick, or "Closed" with a secondary moon.
struct SupportOpeningText
{
    QString text;
    QString symbol;
    bool isOpen = false;

    bool operator==(const SupportOpeningText &) const = default;
};

SupportOpeningText supportOpeningText(Date now, const QTimeZone &zone);

// The device-reference panel: Serial, Model, Order (copyable) and Coverage.
std::vector<RowText> supportReferenceRows(const SupportInputs &inputs);

struct SupportEmail
{
    QString subject;
    QString body;

    bool operator==(const SupportEmail &) const = default;
};

// The prefilled support e-mail: the order or serial in the subject; the device, order and warranty
// when buying, the trade-in details and cash value when selling.
SupportEmail supportEmail(const SupportInputs &inputs);

} // namespace velmorant::ui
