#pragma once

#include "core/JsonCoding.h"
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
void fromJson(const JsonReader &in, ActivationChallenge &out);
void toJson(JsonWriter &out, const ActivationChallenge &value);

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

void fromJson(const JsonReader &in, ActivationVerifyResponse &out);
void toJson(JsonWriter &out, const ActivationVerifyResponse &value);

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

void fromJson(const JsonReader &in, ServicePlanPayload &out);
void toJson(JsonWriter &out, const ServicePlanPayload &value);
void fromJson(const JsonReader &in, DevicePayload &out);
void toJson(JsonWriter &out, const DevicePayload &value);
void fromJson(const JsonReader &in, WorkerLookupResponse &out);
void toJson(JsonWriter &out, const WorkerLookupResponse &value);

// Request bodies are only encoded.
void toJson(JsonWriter &out, const ActivationRequest &value);
void toJson(JsonWriter &out, const ActivationVerifyRequest &value);

template <> struct JsonCoding<ActivationRequest>
{
    static QJsonValue encode(const ActivationRequest &value, const CodingOptions &options);
};

template <> struct JsonCoding<ActivationVerifyRequest>
{
    static QJsonValue encode(const ActivationVerifyRequest &value, const CodingOptions &options);
};

} // namespace velmorant
