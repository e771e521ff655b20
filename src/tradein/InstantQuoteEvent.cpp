#include "tradein/InstantQuoteEvent.h"

namespace velmorant {

void toJson(JsonWriter &out, const InstantQuoteEvent &value)
{
    out.set(u"schema_version", InstantQuoteEvent::schemaVersion);
    out.set(u"event_id", value.id);
    out.set(u"occurred_at", value.occurredAt);
    out.set(u"app_version", value.appVersion);
    out.set(u"app_build", value.appBuild);
    out.set(u"payload", value.payload);
}

void fromJson(const JsonReader &in, InstantQuoteEvent &out)
{
    if (in.required<int>(u"schema_version") != InstantQuoteEvent::schemaVersion)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
            QStringLiteral("Unsupported instant quote event schema"), in.pathOf(u"schema_version"));
    out.id = in.required<Uuid>(u"event_id");
    out.occurredAt = in.required<Date>(u"occurred_at");
    out.appVersion = in.required<QString>(u"app_version");
    out.appBuild = in.required<QString>(u"app_build");
    out.payload = in.required<ORVEventPayload>(u"payload");
}

} // namespace velmorant
