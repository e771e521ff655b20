/*
 * Converts the questionnaire answers to and from JSON, one key per field, named after the field.
 * toJson hands each optional to the writer as it stands. fromJson reads each key back as an
 * optional of the field's own type, so a field keeps its grade or boolean type through a round
 * trip.
 */
#include "tradein/TradeInIntakeAnswers.h"

namespace velmorant {

// These keys must match the ones read in fromJson and listed in JsonFields in the header. Renaming
// one in only one place stops stored answers reading back into that field.
void toJson(JsonWriter &out, const TradeInIntakeAnswers &value)
{
    out.set(u"bodyCondition", value.bodyCondition);
    out.set(u"screenCondition", value.screenCondition);
    out.set(u"batteryCondition", value.batteryCondition);
    out.set(u"systemFunctions", value.systemFunctions);
    out.set(u"trackpadWorks", value.trackpadWorks);
    out.set(u"keyboardWorks", value.keyboardWorks);
    out.set(u"britishKeyboard", value.britishKeyboard);
    out.set(u"chargerIncluded", value.chargerIncluded);
    out.set(u"desktopAccessoriesIncluded", value.desktopAccessoriesIncluded);
    out.set(u"appleCareValid", value.appleCareValid);
}

// Every field of out is assigned, so none of its earlier values survive the read.
void fromJson(const JsonReader &in, TradeInIntakeAnswers &out)
{
    out.bodyCondition = in.optional<TradeInConditionGrade>(u"bodyCondition");
    out.screenCondition = in.optional<TradeInConditionGrade>(u"screenCondition");
    out.batteryCondition = in.optional<AutomaticBatteryGrade>(u"batteryCondition");
    out.systemFunctions = in.optional<bool>(u"systemFunctions");
    out.trackpadWorks = in.optional<bool>(u"trackpadWorks");
    out.keyboardWorks = in.optional<bool>(u"keyboardWorks");
    out.britishKeyboard = in.optional<bool>(u"britishKeyboard");
    out.chargerIncluded = in.optional<bool>(u"chargerIncluded");
    out.desktopAccessoriesIncluded = in.optional<bool>(u"desktopAccessoriesIncluded");
    out.appleCareValid = in.optional<bool>(u"appleCareValid");
}

} // namespace velmorant
