/*
 * Converts a presence report to and from JSON under snake-case keys, in both directions.
 */
#include "service/ClientPresenceReport.h"

namespace velmorant {

void toJson(JsonWriter &out, const ClientPresenceReport &value)
{
    out.set(u"schema_version", value.schemaVersion);
    out.set(u"installation_id", value.installationID);
    out.set(u"mode", value.mode);
    out.set(u"app_version", value.appVersion);
    out.set(u"app_build", value.appBuild);
}

void fromJson(const JsonReader &in, ClientPresenceReport &out)
{
    // Each key is read with required rather than optional, so none of them falls back to the
    // struct's defaults.
    out.schemaVersion = in.required<std::int64_t>(u"schema_version");
    out.installationID = in.required<Uuid>(u"installation_id");
    out.mode = in.required<ClientPresenceMode>(u"mode");
    out.appVersion = in.required<QString>(u"app_version");
    out.appBuild = in.required<QString>(u"app_build");
}

} // namespace velmorant
