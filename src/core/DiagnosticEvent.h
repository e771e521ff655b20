/*
 * Declares the diagnostics log entry and its JSON field list, whose keys match the member names.
 */
#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"
#include "core/Uuid.h"

#include <QString>

namespace velmorant {

// One entry of the in-memory diagnostics log.
struct DiagnosticEvent
{
    Uuid id;
    Date date;
    QString category;
    QString message;

    bool operator==(const DiagnosticEvent &) const = default;
};

template <> struct JsonFields<DiagnosticEvent>
{
    using R = DiagnosticEvent;
    // The same four keys as the hand-written toJson and fromJson.
    static constexpr std::tuple fields {
        field(u"id", &R::id),
        field(u"date", &R::date),
        field(u"category", &R::category),
        field(u"message", &R::message),
    };
};

} // namespace velmorant
