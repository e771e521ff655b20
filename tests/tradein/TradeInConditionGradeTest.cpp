/*
 * Tests the display text for condition grades and how catalogue type names map to specification
 * component kinds. Each grade has a lower-case label, a title-case title, and body and screen
 * descriptions that are not empty and differ from each other. Type names match only exactly,
 * ignoring case; any other text, including "Color", "cpu", a leading space or an empty string,
 * falls back to the other kind.
 */
#include "tradein/TradeInConditionGrade.h"
#include "tradein/SpecificationComponentKind.h"

#include <gtest/gtest.h>

namespace trade_in_condition_grade_test {

using namespace velmorant;

namespace {

TEST(TradeInConditionGrade, LabelsAndTitles)
{
    struct Case
    {
        TradeInConditionGrade grade;
        QString label;
        QString title;
    };
    // The label uses a lower-case "condition" and the title capitalises it; both follow the
    // grade's name.
    const Case cases[] = {
        { TradeInConditionGrade::poor, "Poor condition", "Poor Condition" },
        { TradeInConditionGrade::fair, "Fair condition", "Fair Condition" },
        { TradeInConditionGrade::good, "Good condition", "Good Condition" },
        { TradeInConditionGrade::excellent, "Excellent condition", "Excellent Condition" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(enumText(c.grade).toStdString());
        EXPECT_EQ(conditionLabel(c.grade), c.label);
        EXPECT_EQ(conditionTitle(c.grade), c.title);
        // For each grade the body description is not empty and differs from the screen
        // description; only the fair screen text is checked word for word.
        EXPECT_FALSE(bodyDescription(c.grade).isEmpty());
        EXPECT_NE(bodyDescription(c.grade), screenDescription(c.grade));
    }
    EXPECT_EQ(screenDescription(TradeInConditionGrade::fair),
        "Screen coating wear, keyboard marks, one or two scratches or indents, or a single dead pixel.");
}

TEST(SpecificationComponentKind, FromCatalogueTypeName)
{
    struct Case
    {
        QString name;
        SpecificationComponentKind kind;
    };
    // Matching ignores case but not spelling or spaces, so only the listed names are recognised
    // and everything else becomes other.
    const Case cases[] = {
        { "processor", SpecificationComponentKind::processor },
        { "Memory", SpecificationComponentKind::memory },
        { "GRAPHICS", SpecificationComponentKind::graphics },
        { "storage", SpecificationComponentKind::storage },
        { "Colour", SpecificationComponentKind::colour },
        { "Color", SpecificationComponentKind::other },
        { "cpu", SpecificationComponentKind::other },
        { " memory", SpecificationComponentKind::other },
        { "other", SpecificationComponentKind::other },
        { "", SpecificationComponentKind::other },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(specificationComponentKind(c.name), c.kind);
    }
    EXPECT_EQ(title(SpecificationComponentKind::memory), "Memory (RAM)");
    EXPECT_EQ(title(SpecificationComponentKind::other), "Other Compatible Options");
}

} // namespace

} // namespace trade_in_condition_grade_test
