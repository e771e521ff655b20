/*
 * Encodes a RegistrationRequest as the JSON body sent to the service, writing its three fields by
 * hand under their wire names.
 */
#include "service/RegistrationResult.h"

namespace velmorant {

void toJson(JsonWriter &out, const RegistrationRequest &value)
{
    out.set(u"email_address", value.email);
    out.set(u"serial_number", value.serialNumber);
    out.set(u"post_code", value.postCode);
}

QJsonValue JsonCoding<RegistrationRequest>::encode(const RegistrationRequest &value, const CodingOptions &options)
{
    JsonWriter writer(options);
    toJson(writer, value);
    return writer.takeObject();
}

} // namespace velmorant
