/*
 * Covers JSON coding of SellOnboardingDraft and CompletedTradeInIntake, and the exact-name desktop
 * check isDesktop. draft sets steps, specification fields, one answer, the entry point, the
 * tracking flag and both dates to non-default values. Any of these lost in a round trip therefore
 * shows up as an inequality.
 */
#include "tradein/CompletedTradeInIntake.h"
#include "tradein/DesktopModels.h"
#include "tradein/SellOnboardingDraft.h"

#include <gtest/gtest.h>

namespace questionnaire_draft_test {

using namespace velmorant;

namespace {

SellOnboardingDraft draft()
{
    SellOnboardingDraft d;
    d.currentStep = SellOnboardingStep::screen;
    d.furthestStep = SellOnboardingStep::battery;
    d.specification.sourceName = QStringLiteral("Catalogue");
    d.specification.serialNumber = QStringLiteral("C02ABC123");
    d.specification.modelIdentifier = QStringLiteral("MacBookPro18,3");
    d.answers.bodyCondition = TradeInConditionGrade::good;
    d.entryPoint = SellOnboardingEntryPoint::editQuote;
    d.hasTrackedConditionStart = true;
    d.startedAt = Date { 1000 };
    // A fractional second checks that dates keep sub-second precision through coding.
    d.updatedAt = Date { 1060.25 };
    return d;
}

TEST(SellOnboardingDraft, Coding)
{
    const auto original = draft();
    const QJsonObject object = encodeJsonValue(original).toObject();
    // The entry point is stored in snake case, not as its case name.
    EXPECT_EQ(object.value(u"entryPoint"), "edit_quote");
    EXPECT_EQ(decodeJsonValue<SellOnboardingDraft>(object), original);

    // An older draft without entry point and tracking flag reads as onboarding, untracked, and gains both keys.
    QJsonObject old = object;
    // A missing key and a null flag both fall back to their defaults; re-encoding then writes both
    // keys explicitly.
    old.remove(u"entryPoint");
    old.insert(u"hasTrackedConditionStart", QJsonValue::Null);
    const auto read = decodeJsonValue<SellOnboardingDraft>(old);
    EXPECT_EQ(read.entryPoint, SellOnboardingEntryPoint::onboarding);
    EXPECT_FALSE(read.hasTrackedConditionStart);
    const QJsonObject rewritten = encodeJsonValue(read).toObject();
    EXPECT_EQ(rewritten.value(u"entryPoint"), "onboarding");
    EXPECT_EQ(rewritten.value(u"hasTrackedConditionStart"), false);

    const auto with = [&](const char *key, const QJsonValue &value) {
        QJsonObject copy = object;
        copy.insert(QLatin1String(key), value);
        return copy;
    };
    // Each entry breaks one rule. The case name is refused even though the case exists, steps must
    // be known, answers may not be null, and the start date is required.
    const std::pair<const char *, QJsonObject> failing[] = {
        { "entry point as case name", with("entryPoint", "editQuote") },
        { "unknown step", with("currentStep", "summary") },
        { "null answers", with("answers", QJsonValue::Null) },
        { "no start date",
            [&] {
                QJsonObject copy = object;
                copy.remove(u"startedAt");
                return copy;
            }() },
    };
    for (const auto &[name, json] : failing) {
        SCOPED_TRACE(name);
        EXPECT_THROW(decodeJsonValue<SellOnboardingDraft>(json), DecodingError);
    }
}

TEST(CompletedTradeInIntake, FailedPricingKeepsItsIssue)
{
    // No pricing but an issue text; encoding omits the pricing key rather than writing null.
    CompletedTradeInIntake intake { draft().specification, draft().answers, Date { 1000 }, Date { 2000 }, std::nullopt,
        QStringLiteral("The full component price is unavailable.") };
    const QJsonObject object = encodeJsonValue(intake).toObject();
    EXPECT_FALSE(object.contains(u"pricing"));
    EXPECT_EQ(object.value(u"pricingIssue"), "The full component price is unavailable.");
    EXPECT_EQ(decodeJsonValue<CompletedTradeInIntake>(object), intake);

    // The opposite branch, pricing present and issue absent, round-trips through JSON text as
    // well.
    intake.pricingIssue.reset();
    intake.pricing = TradeInQuoteBreakdown { "DNN", TradeInHashSchema::headlessDesktop, Decimal(1), Decimal(10),
        Decimal(10), {}, Decimal(10), Decimal(11), "Prices", "Modifiers" };
    EXPECT_EQ(decodeJson<CompletedTradeInIntake>(encodeJson(intake)), intake);
}

TEST(DeviceProfileDesktop, ExactModelNames)
{
    // Names must match exactly: case, trailing spaces and the bare prefix Mac all fail.
    const std::pair<const char *, bool> cases[] = {
        { "iMac", true },
        { "iMac Pro", true },
        { "Mac mini", true },
        { "Mac Studio", true },
        { "Mac Pro", true },
        { "MacBook Pro", false },
        { "imac", false },
        { "Mac mini ", false },
        { "Mac", false },
    };
    for (const auto &[name, desktop] : cases) {
        SCOPED_TRACE(name);
        DeviceProfile profile;
        profile.modelName = QString::fromLatin1(name);
        EXPECT_EQ(isDesktop(profile), desktop);
    }
}

} // namespace

} // namespace questionnaire_draft_test
