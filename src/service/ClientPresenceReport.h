#pragma once

#include "core/JsonFields.h"
#include "core/Uuid.h"

#include <QString>

#include <cstdint>

namespace velmorant {

enum class ClientPresenceMode { setup, buy, sell };

template <> struct EnumTexts<ClientPresenceMode>
{
    using M = ClientPresenceMode;
    static constexpr std::array values { std::pair { M::setup, "setup" }, std::pair { M::buy, "buy" },
        std::pair { M::sell, "sell" } };
};

// One "this installation is alive" report: the mode it runs in and its version.
struct ClientPresenceReport
{
    std::int64_t schemaVersion = 1;
    Uuid installationID; // written in upper case
    ClientPresenceMode mode = ClientPresenceMode::setup;
    QString appVersion;
    QString appBuild;

    bool operator==(const ClientPresenceReport &) const = default;
};

// All five keys, always: "schema_version" (a number), "installation_id", "mode", "app_version", "app_build".
template <> struct JsonFields<ClientPresenceReport>
{
    using R = ClientPresenceReport;
    static constexpr std::tuple fields {
        field(u"schema_version", &R::schemaVersion),
        field(u"installation_id", &R::installationID),
        field(u"mode", &R::mode),
        field(u"app_version", &R::appVersion),
        field(u"app_build", &R::appBuild),
    };
};

} // namespace velmorant
