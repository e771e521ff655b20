/*
 * Pins the stored JSON forms of questionnaire records. Unanswered intake answers are left out as
 * keys, enum texts must match exactly, and sets of preparation items compare without regard to
 * order.
 */
#include "tradein/SellOnboardingEntryPoint.h"
#include "tradein/SellOnboardingStep.h"
#include "tradein/TradeInIntakeAnswers.h"
#include "tradein/TradeInPreparationItem.h"

#include <gtest/gtest.h>

#include <set>

namespace questionnaire_records_test {

using namespace velmorant;

namespace {

TEST(TradeInIntakeAnswers, UnansweredIsAnEmptyObjectAndAnswersRoundTrip)
{
    // With nothing answered, the object encodes with no keys, and a null member decodes the same
    // as a missing one.
    EXPECT_EQ(encodeJsonValue(TradeInIntakeAnswers {}), QJsonObject {});
    EXPECT_EQ(decodeJson<TradeInIntakeAnswers>("{}"), TradeInIntakeAnswers {});
    EXPECT_EQ(
        decodeJson<TradeInIntakeAnswers>(R"({"bodyCondition":null,"appleCareValid":null})"), TradeInIntakeAnswers {});

    TradeInIntakeAnswers answers;
    answers.bodyCondition = TradeInConditionGrade::fair;
    answers.batteryCondition = AutomaticBatteryGrade::notApplicable;
    answers.britishKeyboard = false;
    // Only answered members are written, with each enum written as its case name.
    EXPECT_EQ(encodeJsonValue(answers),
        parseJson(R"({"bodyCondition":"fair","batteryCondition":"notApplicable","britishKeyboard":false})"));
    EXPECT_EQ(decodeJson<TradeInIntakeAnswers>(encodeJson(answers)), answers);

    // Wrong letter case, an unknown enum text, and a string where a boolean belongs each throw.
    for (const char *bad :
        { R"({"bodyCondition":"Fair"})", R"({"batteryCondition":"na"})", R"({"systemFunctions":"yes"})" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<TradeInIntakeAnswers>(bad), DecodingError);
    }
}

TEST(QuestionnaireEnumerations, StoredTexts)
{
    // The stored text differs from the case name, and the case name is not accepted back.
    EXPECT_EQ(enumText(SellOnboardingEntryPoint::editQuote), "edit_quote");
    EXPECT_EQ(enumFromText<SellOnboardingEntryPoint>(u"editQuote"), std::nullopt);
    // allCases keeps declaration order, starting at specification and ending at info.
    EXPECT_EQ(allCases<SellOnboardingStep>().front(), SellOnboardingStep::specification);
    EXPECT_EQ(allCases<SellOnboardingStep>().back(), SellOnboardingStep::info);
    EXPECT_EQ(enumText(AutomaticBatteryGrade::notApplicable), "notApplicable");
}

TEST(TradeInPreparationItem, SetsCompareInAnyOrder)
{
    using Items = std::set<TradeInPreparationItem>;
    // Decoding into std::set orders the items, so the order in the JSON does not matter; an
    // unknown item throws.
    EXPECT_EQ(decodeJson<Items>(R"(["eraseMac","backUpMac"])"), decodeJson<Items>(R"(["backUpMac","eraseMac"])"));
    EXPECT_EQ(decodeJson<Items>(R"(["signOutOfICloud","disableFindMy"])"),
        (Items { TradeInPreparationItem::signOutOfICloud, TradeInPreparationItem::disableFindMy }));
    EXPECT_THROW(decodeJson<Items>(R"(["wipe"])"), DecodingError);
}

} // namespace

} // namespace questionnaire_records_test
