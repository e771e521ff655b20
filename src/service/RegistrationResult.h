#pragma once

#include "core/JsonFields.h"
#include "service/CoverageRecord.h"
#include "service/OrderDetails.h"

#include <QString>

#include <optional>

namespace velmorant {

// The owner's identity as sent with activation, order lookup and preference requests.
// Only encoded: "email_address", "serial_number", and "post_code" when there is one.
struct RegistrationRequest
{
    QString email;
    QString serialNumber;
    std::optional<QString> postCode;

    bool operator==(const RegistrationRequest &) const = default;
};

template <> struct JsonFields<RegistrationRequest>
{
    using R = RegistrationRequest;
    static constexpr std::tuple fields {
        field(u"email_address", &R::email),
        field(u"serial_number", &R::serialNumber),
        field(u"post_code", &R::postCode),
    };
};

template <> struct JsonCoding<RegistrationRequest> : JsonEncoding<RegistrationRequest>
{
};

// The outcome of one order lookup.
struct RegistrationResult
{
    CoverageRecord coverage;
    std::optional<OrderDetails> orderDetails;
    std::optional<QString> message;
    bool servicePlanEligible = false;

    bool operator==(const RegistrationResult &) const = default;
};

} // namespace velmorant
