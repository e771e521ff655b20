/*
 * Holds the questionnaire answers as optionals, so "not yet answered" stays distinct from false or
 * from a grade. It also declares their JSON shape as a table of key and member pairs. The quote
 * calculator needs three of these booleans before it will price. Those are the charger answer for
 * every model, the keyboard-layout answer for MacBooks and the accessories answer for desktops.
 */
#pragma once

#include "core/JsonFields.h"
#include "tradein/AutomaticBatteryGrade.h"
#include "tradein/TradeInConditionGrade.h"

#include <optional>

namespace velmorant {

// The questionnaire's answers; each stays absent until answered.
struct TradeInIntakeAnswers
{
    std::optional<TradeInConditionGrade> bodyCondition;
    std::optional<TradeInConditionGrade> screenCondition;
    std::optional<AutomaticBatteryGrade> batteryCondition;
    std::optional<bool> systemFunctions;
    std::optional<bool> trackpadWorks;
    std::optional<bool> keyboardWorks;
    std::optional<bool> britishKeyboard;
    std::optional<bool> chargerIncluded;
    std::optional<bool> desktopAccessoriesIncluded;
    std::optional<bool> appleCareValid;

    // Defaulted equality compares all ten fields, absence included, so an unanswered question
    // differs from one answered false.
    bool operator==(const TradeInIntakeAnswers &) const = default;
};

template <> struct JsonFields<TradeInIntakeAnswers>
{
    using R = TradeInIntakeAnswers;
    // These keys repeat the ones written by toJson and read by fromJson, so the lists must change
    // together.
    static constexpr std::tuple fields {
        field(u"bodyCondition", &R::bodyCondition),
        field(u"screenCondition", &R::screenCondition),
        field(u"batteryCondition", &R::batteryCondition),
        field(u"systemFunctions", &R::systemFunctions),
        field(u"trackpadWorks", &R::trackpadWorks),
        field(u"keyboardWorks", &R::keyboardWorks),
        field(u"britishKeyboard", &R::britishKeyboard),
        field(u"chargerIncluded", &R::chargerIncluded),
        field(u"desktopAccessoriesIncluded", &R::desktopAccessoriesIncluded),
        field(u"appleCareValid", &R::appleCareValid),
    };
};

} // namespace velmorant
