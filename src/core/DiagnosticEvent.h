#pragma once

#include "core/Date.h"
#include "core/JsonCoding.h"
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

void toJson(JsonWriter &out, const DiagnosticEvent &event);
void fromJson(const JsonReader &in, DiagnosticEvent &event);

} // namespace velmorant
