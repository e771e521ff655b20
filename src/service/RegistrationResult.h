#pragma once

#include "core/JsonCoding.h"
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

void toJson(JsonWriter &out, const RegistrationRequest &value);

template <> struct JsonCoding<RegistrationRequest>
{
    static QJsonValue encode(const RegistrationRequest &value, const CodingOptions &options);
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
