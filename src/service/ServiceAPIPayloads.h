#pragma once

#include "core/JsonFields.h"
#include "service/OrderDetails.h"

#include <QString>

#include <optional>

namespace velmorant {

// A pending e-mailed code: how long it stays valid and when another may be asked for (seconds).
struct ActivationChallenge
{
    QString challengeID;
    qint64 expiresIn = 0;
    qint64 resendAfter = 0;

    bool operator==(const ActivationChallenge &) const = default;
};

// Read from the activation request's reply: "challenge_id", "expires_in", "resend_after".
template <> struct JsonFields<ActivationChallenge>
{
    using R = ActivationChallenge;
    static constexpr std::tuple fields {
        field(u"challenge_id", &R::challengeID),
        field(u"expires_in", &R::expiresIn),
        field(u"resend_after", &R::resendAfter),
    };
};

// Body of the activation request; "post_code" only when there is one.
struct ActivationRequest
{
    QString emailAddress;
    QString serialNumber;
    std::optional<QString> postCode;
    QString publicKey; // URL-safe Base64 without padding of the 65-byte point

    bool operator==(const ActivationRequest &) const = default;
};

// Body of the code verification.
struct ActivationVerifyRequest
{
    QString serialNumber;
    QString challengeID;
    QString code;
    QString signature;

    bool operator==(const ActivationVerifyRequest &) const = default;
};

// Reply of the code verification.
struct ActivationVerifyResponse
{
    QString installationID;

    bool operator==(const ActivationVerifyResponse &) const = default;
};

template <> struct JsonFields<ActivationVerifyResponse>
{
    using R = ActivationVerifyResponse;
    static constexpr std::tuple fields {
        field(u"installation_id", &R::installationID),
    };
};

// The machine as the order lookup reports it.
struct ServicePlanPayload
{
    std::optional<QString> status;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> billingInterval;
    std::optional<QString> billingPeriod;

    bool operator==(const ServicePlanPayload &) const = default;
};

struct DevicePayload
{
    QString serialNumber;
    std::optional<QString> warrantyExpiry;
    bool servicePlanEligible = false;
    std::optional<ServicePlanPayload> servicePlan;

    bool operator==(const DevicePayload &) const = default;
};

// Reply of the order lookup; the order's "invoiceURL" and "checkedAt" are not read.
struct WorkerLookupResponse
{
    OrderDetails order;
    DevicePayload device;

    bool operator==(const WorkerLookupResponse &) const = default;
};

template <> struct JsonFields<ServicePlanPayload>
{
    using R = ServicePlanPayload;
    static constexpr std::tuple fields {
        field(u"status", &R::status),
        field(u"startDate", &R::startDate),
        field(u"endDate", &R::endDate),
        field(u"billingInterval", &R::billingInterval),
        field(u"billingPeriod", &R::billingPeriod),
    };
};
template <> struct JsonFields<DevicePayload>
{
    using R = DevicePayload;
    static constexpr std::tuple fields {
        field(u"serialNumber", &R::serialNumber),
        field(u"warrantyExpiry", &R::warrantyExpiry),
        field(u"servicePlanEligible", &R::servicePlanEligible),
        field(u"servicePlan", &R::servicePlan),
    };
};
template <> struct JsonFields<WorkerLookupResponse>
{
    using R = WorkerLookupResponse;
    static constexpr std::tuple fields {
        field(u"order", &R::order, FieldRule::standard, coding<OrderPayloadCoding>),
        field(u"device", &R::device),
    };
};

// Request bodies are only encoded.
template <> struct JsonFields<ActivationRequest>
{
    using R = ActivationRequest;
    static constexpr std::tuple fields {
        field(u"email_address", &R::emailAddress),
        field(u"serial_number", &R::serialNumber),
        field(u"post_code", &R::postCode),
        field(u"public_key", &R::publicKey),
    };
};

template <> struct JsonCoding<ActivationRequest> : JsonEncoding<ActivationRequest>
{
};

template <> struct JsonFields<ActivationVerifyRequest>
{
    using R = ActivationVerifyRequest;
    static constexpr std::tuple fields {
        field(u"serial_number", &R::serialNumber),
        field(u"challenge_id", &R::challengeID),
        field(u"code", &R::code),
        field(u"signature", &R::signature),
    };
};

template <> struct JsonCoding<ActivationVerifyRequest> : JsonEncoding<ActivationVerifyRequest>
{
};

} // namespace velmorant
