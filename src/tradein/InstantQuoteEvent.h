#pragma once

#include "core/Clock.h"
#include "core/Date.h"
#include "core/DeviceProfile.h"
#include "core/JsonFields.h"
#include "core/Uuid.h"
#include "tradein/ORVEventPayload.h"
#include "tradein/QuoteRecords.h"
#include "tradein/SellOnboardingDraft.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace velmorant {

// The version texts of the running application; an absent one is reported as "unknown".
struct AppBundleInfo
{
    std::optional<QString> shortVersion; // marketing version
    std::optional<QString> version; // build number

    static AppBundleInfo main(); // from the build configuration
};

// One finished trade-in questionnaire as reported to the maker's service. Stored in the
// settings record (dates as seconds since 2001) and sent as a request body (ISO-8601 dates).
struct InstantQuoteEvent
{
    static constexpr int schemaVersion = 1;

    Uuid id;
    Date occurredAt;
    QString appVersion;
    QString appBuild;
    ORVEventPayload payload;

    // Never fails: a hash that cannot be built is left out, a failing random generator falls back.
    static InstantQuoteEvent make(const SellOnboardingDraft &draft,
        const std::optional<TradeInQuoteBreakdown> &breakdown, const DeviceProfile &profile,
        const AppBundleInfo &bundle, const Clock &clock);

    bool operator==(const InstantQuoteEvent &) const = default;
};

// 16 random bytes as unpadded URL-safe base64 (22 characters); when the generator throws, a random
// UUID's 32 lower-case hexadecimal digits.
QString makeInstantQuoteNonce(const std::function<QByteArray(int)> &randomBytes = secureRandomBytes);

// Envelope keys are snake case; decoding fails on any schema version other than 1.
void toJson(JsonWriter &out, const InstantQuoteEvent &value);
void fromJson(const JsonReader &in, InstantQuoteEvent &out);

template <> struct JsonFields<InstantQuoteEvent>
{
    using R = InstantQuoteEvent;
    static constexpr std::tuple fields {
        field(u"event_id", &R::id),
        field(u"occurred_at", &R::occurredAt),
        field(u"app_version", &R::appVersion),
        field(u"app_build", &R::appBuild),
        field(u"payload", &R::payload),
    };
};

} // namespace velmorant
