/*
 * Writes and reads the instant-quote event payload as JSON, with one toJson and fromJson pair per
 * struct. The payload's pair reaches the nested selected, condition, accessories and misc objects
 * through set and required. Optional members go out through setNullable, so an absent value is
 * written as null, and come back through optional. Plain members are read with required:
 * validApplecare, assumedSpec, event, price, nonce and the nested objects. The key spellings match
 * the JsonFields tables in the header, and the two must be kept in step.
 */
#include "tradein/ORVEventPayload.h"

namespace velmorant {

// Every component key is written whether or not it has a value, so each of the ten keys is present
// in the output.
void toJson(JsonWriter &out, const ORVSelectedComponents &value)
{
    out.setNullable(u"rangeFamily", value.rangeFamily);
    out.setNullable(u"range", value.range);
    out.setNullable(u"year", value.year);
    out.setNullable(u"generation", value.generation);
    out.setNullable(u"model", value.model);
    out.setNullable(u"graphics", value.graphics);
    out.setNullable(u"memory", value.memory);
    out.setNullable(u"processor", value.processor);
    out.setNullable(u"storage", value.storage);
    out.setNullable(u"colour", value.colour);
}

// Mirrors toJson key for key, so a payload written above reads back equal under the defaulted
// equality.
void fromJson(const JsonReader &in, ORVSelectedComponents &out)
{
    out.rangeFamily = in.optional<QString>(u"rangeFamily");
    out.range = in.optional<QString>(u"range");
    out.year = in.optional<QString>(u"year");
    out.generation = in.optional<QString>(u"generation");
    out.model = in.optional<QString>(u"model");
    out.graphics = in.optional<QString>(u"graphics");
    out.memory = in.optional<QString>(u"memory");
    out.processor = in.optional<QString>(u"processor");
    out.storage = in.optional<QString>(u"storage");
    out.colour = in.optional<QString>(u"colour");
}

void toJson(JsonWriter &out, const ORVConditions &value)
{
    out.setNullable(u"system", value.system);
    out.setNullable(u"battery", value.battery);
    out.setNullable(u"screen", value.screen);
}

void fromJson(const JsonReader &in, ORVConditions &out)
{
    out.system = in.optional<QString>(u"system");
    out.battery = in.optional<QString>(u"battery");
    out.screen = in.optional<QString>(u"screen");
}

void toJson(JsonWriter &out, const ORVAccessories &value)
{
    out.setNullable(u"keyboard", value.keyboard);
    out.setNullable(u"mouse", value.mouse);
}

void fromJson(const JsonReader &in, ORVAccessories &out)
{
    out.keyboard = in.optional<bool>(u"keyboard");
    out.mouse = in.optional<bool>(u"mouse");
}

// Only validApplecare and assumedSpec are plain bools written with set. The other eight keep an
// absent answer as null.
void toJson(JsonWriter &out, const ORVMiscAnswers &value)
{
    out.setNullable(u"systemWorks", value.systemWorks);
    out.setNullable(u"trackpadWorks", value.trackpadWorks);
    out.setNullable(u"keyboardWorks", value.keyboardWorks);
    out.setNullable(u"powerOrChargerIncluded", value.powerOrChargerIncluded);
    out.set(u"validApplecare", value.validApplecare);
    out.setNullable(u"networkUnlocked", value.networkUnlocked);
    out.setNullable(u"keyboardMouseIncluded", value.keyboardMouseIncluded);
    out.setNullable(u"britishKeyboard", value.britishKeyboard);
    out.setNullable(u"thirdPartyParts", value.thirdPartyParts);
    out.set(u"assumedSpec", value.assumedSpec);
}

// validApplecare and assumedSpec are read with required, so their false default is not filled in
// here when a payload lacks them.
void fromJson(const JsonReader &in, ORVMiscAnswers &out)
{
    out.systemWorks = in.optional<bool>(u"systemWorks");
    out.trackpadWorks = in.optional<bool>(u"trackpadWorks");
    out.keyboardWorks = in.optional<bool>(u"keyboardWorks");
    out.powerOrChargerIncluded = in.optional<bool>(u"powerOrChargerIncluded");
    out.validApplecare = in.required<bool>(u"validApplecare");
    out.networkUnlocked = in.optional<bool>(u"networkUnlocked");
    out.keyboardMouseIncluded = in.optional<bool>(u"keyboardMouseIncluded");
    out.britishKeyboard = in.optional<bool>(u"britishKeyboard");
    out.thirdPartyParts = in.optional<bool>(u"thirdPartyParts");
    out.assumedSpec = in.required<bool>(u"assumedSpec");
}

// gaClientID is written under the key "gaClientId". The key spelling, not the member name, is what
// the payload carries.
void toJson(JsonWriter &out, const ORVEventPayload &value)
{
    out.set(u"event", value.event);
    out.set(u"selected", value.selected);
    out.set(u"condition", value.condition);
    out.set(u"accessories", value.accessories);
    out.set(u"misc", value.misc);
    out.setNullable(u"serial", value.serial);
    out.set(u"price", value.price);
    out.setNullable(u"gradeHash", value.gradeHash);
    out.set(u"nonce", value.nonce);
    out.setNullable(u"gaClientId", value.gaClientID);
}

// nonce is read last although toJson writes it before gaClientId. The order makes no difference
// because each value is looked up by its key.
void fromJson(const JsonReader &in, ORVEventPayload &out)
{
    out.event = in.required<QString>(u"event");
    out.selected = in.required<ORVSelectedComponents>(u"selected");
    out.condition = in.required<ORVConditions>(u"condition");
    out.accessories = in.required<ORVAccessories>(u"accessories");
    out.misc = in.required<ORVMiscAnswers>(u"misc");
    out.serial = in.optional<QString>(u"serial");
    out.price = in.required<Decimal>(u"price");
    out.gradeHash = in.optional<QString>(u"gradeHash");
    out.gaClientID = in.optional<QString>(u"gaClientId");
    out.nonce = in.required<QString>(u"nonce");
}

} // namespace velmorant
