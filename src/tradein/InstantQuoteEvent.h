#pragma once

#include "core/Date.h"
#include "core/JsonCoding.h"
#include "core/Uuid.h"
#include "tradein/ORVEventPayload.h"

#include <QString>

namespace velmorant {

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

    bool operator==(const InstantQuoteEvent &) const = default;
};

// Envelope keys are snake case; decoding fails on any schema version other than 1.
void toJson(JsonWriter &out, const InstantQuoteEvent &value);
void fromJson(const JsonReader &in, InstantQuoteEvent &out);

} // namespace velmorant
