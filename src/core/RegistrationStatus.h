/*
 * Holds the result of the last registration check and turns it into a one-line summary.
 */
#pragma once

#include "core/Date.h"

#include <QString>

#include <optional>

namespace velmorant {

// The outcome of the last registration check.
struct RegistrationStatus
{
    QString email;
    QString serialNumber;
    std::optional<QString> orderNumber;
    Date checkedAt;

    QString summaryText() const
    {
        // An order number that is present but empty reads the same as none, giving "Registration
        // checked".
        if (orderNumber && !orderNumber->isEmpty())
            return QStringLiteral("Registered to order ") + *orderNumber;
        return QStringLiteral("Registration checked");
    }

    // Every field takes part, checkedAt included, so the same registration checked at two times
    // compares unequal.
    bool operator==(const RegistrationStatus &) const = default;
};

} // namespace velmorant
