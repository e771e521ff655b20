/*
 * Hand-written JSON readers and writers for the activation and order lookup payloads. Readers use
 * required for keys a reply must carry and optional for the rest; where a type has both a reader
 * and a writer they use the same keys, so a decoded value encodes back under its wire names.
 * WorkerLookupResponse is the composite: its order goes through the order payload rules, and the
 * writer removes the invoice URL and check date, while its device goes through the DevicePayload
 * coding.
 */
#include "service/ServiceAPIPayloads.h"

namespace velmorant {

void fromJson(const JsonReader &in, ActivationChallenge &out)
{
    // All three keys are required; expires_in and resend_after are whole seconds read as qint64.
    out.challengeID = in.required<QString>(u"challenge_id");
    out.expiresIn = in.required<qint64>(u"expires_in");
    out.resendAfter = in.required<qint64>(u"resend_after");
}

void toJson(JsonWriter &out, const ActivationChallenge &value)
{
    out.set(u"challenge_id", value.challengeID);
    out.set(u"expires_in", value.expiresIn);
    out.set(u"resend_after", value.resendAfter);
}

void toJson(JsonWriter &out, const ActivationRequest &value)
{
    out.set(u"email_address", value.emailAddress);
    out.set(u"serial_number", value.serialNumber);
    out.set(u"post_code", value.postCode);
    // The public key arrives already encoded as text and is written as is.
    out.set(u"public_key", value.publicKey);
}

QJsonValue JsonCoding<ActivationRequest>::encode(const ActivationRequest &value, const CodingOptions &options)
{
    JsonWriter writer(options);
    toJson(writer, value);
    return writer.takeObject();
}

void toJson(JsonWriter &out, const ActivationVerifyRequest &value)
{
    out.set(u"serial_number", value.serialNumber);
    out.set(u"challenge_id", value.challengeID);
    // The signature is the one made over the activation text in VelmorantAPI::verifyActivation; it
    // is copied unchanged.
    out.set(u"code", value.code);
    out.set(u"signature", value.signature);
}

QJsonValue JsonCoding<ActivationVerifyRequest>::encode(
    const ActivationVerifyRequest &value, const CodingOptions &options)
{
    JsonWriter writer(options);
    toJson(writer, value);
    return writer.takeObject();
}

void fromJson(const JsonReader &in, ActivationVerifyResponse &out)
{
    out.installationID = in.required<QString>(u"installation_id");
}

void toJson(JsonWriter &out, const ActivationVerifyResponse &value)
{
    out.set(u"installation_id", value.installationID);
}

void fromJson(const JsonReader &in, ServicePlanPayload &out)
{
    // Every plan field is optional, so an empty object decodes to a plan with all fields absent,
    // which differs from a missing "servicePlan" key leaving DevicePayload::servicePlan empty.
    out.status = in.optional<QString>(u"status");
    out.startDate = in.optional<QString>(u"startDate");
    out.endDate = in.optional<QString>(u"endDate");
    out.billingInterval = in.optional<QString>(u"billingInterval");
    out.billingPeriod = in.optional<QString>(u"billingPeriod");
}

void toJson(JsonWriter &out, const ServicePlanPayload &value)
{
    out.set(u"status", value.status);
    out.set(u"startDate", value.startDate);
    out.set(u"endDate", value.endDate);
    out.set(u"billingInterval", value.billingInterval);
    out.set(u"billingPeriod", value.billingPeriod);
}

void fromJson(const JsonReader &in, DevicePayload &out)
{
    // serialNumber and servicePlanEligible must be present; warrantyExpiry and the nested plan may
    // be missing.
    out.serialNumber = in.required<QString>(u"serialNumber");
    out.warrantyExpiry = in.optional<QString>(u"warrantyExpiry");
    out.servicePlanEligible = in.required<bool>(u"servicePlanEligible");
    out.servicePlan = in.optional<ServicePlanPayload>(u"servicePlan");
}

void toJson(JsonWriter &out, const DevicePayload &value)
{
    out.set(u"serialNumber", value.serialNumber);
    out.set(u"warrantyExpiry", value.warrantyExpiry);
    out.set(u"servicePlanEligible", value.servicePlanEligible);
    out.set(u"servicePlan", value.servicePlan);
}

void fromJson(const JsonReader &in, WorkerLookupResponse &out)
{
    // Read as a raw value first so the order is decoded with the order payload rules instead of
    // the full OrderDetails coding.
    const QJsonValue order = in.required<QJsonValue>(u"order");
    // A non-object order is reported with the path of the "order" key.
    if (!order.isObject())
        json::typeMismatch(QStringLiteral("a keyed object"), order, in.pathOf(u"order"));
    const QJsonObject orderObject = order.toObject();
    // The nested reader keeps the outer options and extends the path, so an error inside an item
    // is reported under "order".
    decodeOrderPayload(JsonReader(orderObject, in.options(), in.pathOf(u"order")), out.order);
    out.device = in.required<DevicePayload>(u"device");
}

void toJson(JsonWriter &out, const WorkerLookupResponse &value)
{
    // The order is written through the full OrderDetails fields, then the two keys outside the
    // payload are removed, leaving the keys the reader expects.
    JsonWriter order(out.options());
    toJson(order, value.order);
    QJsonObject orderObject = order.takeObject();
    orderObject.remove(u"invoiceURL");
    orderObject.remove(u"checkedAt");
    out.setRaw(u"order", orderObject);
    out.set(u"device", value.device);
}

} // namespace velmorant
