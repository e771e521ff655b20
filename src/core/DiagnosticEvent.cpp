/*
 * Writes a diagnostic event's four fields under fixed JSON keys and reads them back, each one
 * required.
 */
#include "core/DiagnosticEvent.h"

namespace velmorant {

void toJson(JsonWriter &out, const DiagnosticEvent &event)
{
    out.set(u"id", event.id);
    out.set(u"date", event.date);
    out.set(u"category", event.category);
    out.set(u"message", event.message);
}

void fromJson(const JsonReader &in, DiagnosticEvent &event)
{
    // The keys match those written by toJson.
    event.id = in.required<Uuid>(u"id");
    event.date = in.required<Date>(u"date");
    event.category = in.required<QString>(u"category");
    event.message = in.required<QString>(u"message");
}

} // namespace velmorant
