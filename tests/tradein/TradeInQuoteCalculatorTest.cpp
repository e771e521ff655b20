/*
 * Tests the trade-in quote calculator and the condition hash builder it uses. The builder picks a
 * hash schema from the model name or the catalogue product type, checks the required answers in a
 * fixed order, and turns those answers into a letter hash. The calculator first validates the base
 * price, the model record and the answers. It then asks the modifier provider for the hash's
 * modifier, multiplies and rounds, subtracts fixed deductions with a floor at zero, and derives
 * store credit. Failures before the lookup make no request, and provider errors pass through
 * unchanged.
 */
#include "tradein/TradeInQuoteCalculator.h"

#include "support/Await.h"
#include "support/SampleAnswers.h"
#include "support/SampleDevices.h"

#include <gtest/gtest.h>

#include <map>

namespace trade_in_quote_calculator_test {

using namespace velmorant;

namespace {

// The text must be a valid decimal, because the result is dereferenced without a check.
Decimal dec(const char *text)
{
    return *Decimal::fromString(QString::fromLatin1(text));
}

// Answers modifiers from a table, counting questions; can be told to fail.
class FakeModifierProvider : public TradeInHashModifierProviding
{
public:
    // The table maps each hash to its modifier, and asked records every hash looked up, in order,
    // whether or not the lookup succeeds.
    std::map<QString, Decimal> modifiers;
    std::vector<QString> asked;
    bool fail = false;

    QString sourceName() const override { return QStringLiteral("Modifier table"); }
    // Because the body contains co_return, the throw is stored in the task and seen only when the
    // calculator awaits it. The hash is recorded before the failure.
    QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(QString hash) override
    {
        asked.push_back(hash);
        if (fail)
            throw Error(QStringLiteral("catalogue down"));
        const auto it = modifiers.find(hash);
        if (it == modifiers.end())
            co_return std::nullopt;
        co_return TradeInHashModifierRecord { hash, it->second };
    }
};

DeviceProfile profile(const char *modelName)
{
    return test::modelProfile(QString::fromLatin1(modelName));
}

// Only the product type varies, so schema choice and the deduction amounts can be tested on their
// own.
ComponentCatalogRecord modelRecord(const char *productType)
{
    ComponentCatalogRecord r;
    r.productID = QStringLiteral("P");
    r.productName = QStringLiteral("Model");
    r.productType = QString::fromLatin1(productType);
    return r;
}

// These answers produce hash BAAYYNN under the MacBook schema, with the trackpad answered no.
TradeInIntakeAnswers macBookAnswers()
{
    TradeInIntakeAnswers a = test::answeredNotebook();
    a.trackpadWorks = false;
    return a;
}

// Turns an awaited failure into text: a quote error gives its description, any other exception
// gives "another error", and a null pointer gives "no error". This lets the cases check both the
// error's type and its message.
QString quoteErrorText(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const TradeInQuoteError &quoteError) {
        return quoteError.localizedDescription();
    } catch (...) {
        return QStringLiteral("another error");
    }
    return QStringLiteral("no error");
}

TEST(TradeInConditionHashBuilder, WorkedExamplesAndSchemas)
{
    const TradeInConditionHashBuilder builder;
    auto iMac = TradeInIntakeAnswers {};
    iMac.bodyCondition = TradeInConditionGrade::fair;
    iMac.screenCondition = TradeInConditionGrade::good;
    iMac.systemFunctions = true;
    iMac.appleCareValid = true;
    iMac.batteryCondition = AutomaticBatteryGrade::unavailable; // not part of a desktop hash
    auto mini = TradeInIntakeAnswers {};
    mini.bodyCondition = TradeInConditionGrade::poor;
    mini.systemFunctions = false;
    mini.appleCareValid = false;

    struct Case
    {
        const char *model;
        const char *type;
        TradeInIntakeAnswers answers;
        TradeInHashSchema schema;
        QString hash;
    };
    // The schema comes from either the model name or the product type, ignoring case. For example,
    // "Mac" with type "MacBook" is a MacBook, and "iMac Pro" with no type is an all-in-one. Grades
    // map to letters excellent A, good B, fair C, poor D, and yes/no answers map to Y/N. So the
    // iMac gives C (body fair), B (screen good), Y (system works), Y (AppleCare valid): "CBYY".
    const Case cases[] = {
        { "MacBook Pro", "laptop", macBookAnswers(), TradeInHashSchema::macBook, "BAAYYNN" },
        { "Mac", "MacBook", macBookAnswers(), TradeInHashSchema::macBook, "BAAYYNN" },
        { "iMac", "desktop", iMac, TradeInHashSchema::allInOneDesktop, "CBYY" },
        { "iMac Pro", "", iMac, TradeInHashSchema::allInOneDesktop, "CBYY" },
        { "Mac", "IMAC", iMac, TradeInHashSchema::allInOneDesktop, "CBYY" },
        { "Mac mini", "desktop", mini, TradeInHashSchema::headlessDesktop, "DNN" },
        { "Mac Studio", "", mini, TradeInHashSchema::headlessDesktop, "DNN" },
        { "Mac", "MacPro", mini, TradeInHashSchema::headlessDesktop, "DNN" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " / " + c.type);
        EXPECT_EQ(builder.makeHash(profile(c.model), modelRecord(c.type), c.answers),
            (TradeInConditionHash { c.schema, c.hash }));
    }

    // A device that matches no schema makes schema() throw unsupportedDevice with the model name.
    try {
        builder.schema(profile("Xserve"), modelRecord("Server"));
        FAIL() << "Xserve has a schema";
    } catch (const TradeInQuoteError &error) {
        EXPECT_EQ(error, TradeInQuoteError::unsupportedDevice("Xserve"));
        EXPECT_EQ(error.localizedDescription(), "No condition hash schema is configured for Xserve.");
    }
}

TEST(TradeInConditionHashBuilder, MissingAnswersInOrder)
{
    using Change = std::function<void(TradeInIntakeAnswers &)>;
    struct Case
    {
        const char *model;
        Change change;
        const char *missing;
    };
    // Missing answers are reported in a fixed order: body, system, screen, battery, keyboard,
    // trackpad; only the first one missing is named. A battery grade of unavailable or
    // notApplicable counts as missing on a MacBook.
    const Case cases[] = {
        { "MacBook Air", [](auto &a) { a = {}; }, "Body condition" },
        { "MacBook Air",
            [](auto &a) {
                a.systemFunctions.reset();
                a.screenCondition.reset();
            },
            "System functionality" },
        { "MacBook Air",
            [](auto &a) {
                a.screenCondition.reset();
                a.batteryCondition.reset();
            },
            "Screen condition" },
        { "MacBook Air", [](auto &a) { a.batteryCondition = AutomaticBatteryGrade::unavailable; },
            "Battery condition" },
        { "MacBook Air", [](auto &a) { a.batteryCondition = AutomaticBatteryGrade::notApplicable; },
            "Battery condition" },
        { "MacBook Air",
            [](auto &a) {
                a.keyboardWorks.reset();
                a.trackpadWorks.reset();
            },
            "Keyboard functionality" },
        { "MacBook Air", [](auto &a) { a.trackpadWorks.reset(); }, "Trackpad functionality" },
        { "iMac", [](auto &a) { a.screenCondition.reset(); }, "Screen condition" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.missing);
        auto answers = macBookAnswers();
        c.change(answers);
        try {
            TradeInConditionHashBuilder().makeHash(profile(c.model), modelRecord(""), answers);
            ADD_FAILURE() << "hash built";
        } catch (const TradeInQuoteError &error) {
            EXPECT_EQ(error, TradeInQuoteError::incompleteAnswers(QString::fromLatin1(c.missing)));
        }
    }

    // A headless desktop needs neither screen nor battery nor keyboard answers.
    TradeInIntakeAnswers mini;
    mini.bodyCondition = TradeInConditionGrade::excellent;
    mini.systemFunctions = true;
    EXPECT_EQ(TradeInConditionHashBuilder().makeHash(profile("Mac mini"), modelRecord(""), mini).hash, "AYN");
}

class TradeInQuoteCalculatorTest : public ::testing::Test
{
protected:
    std::shared_ptr<FakeModifierProvider> provider = std::make_shared<FakeModifierProvider>();
    TradeInQuoteCalculator calculator { provider };
};

TEST_F(TradeInQuoteCalculatorTest, WorkedExamples)
{
    struct Case
    {
        const char *name;
        const char *base;
        const char *modifier;
        std::optional<bool> british;
        std::optional<bool> charger;
        std::optional<const char *> keyboardDeduction;
        std::optional<const char *> powerDeduction;
        std::vector<TradeInFixedDeduction> deductions;
        const char *adjusted;
        const char *cash;
        const char *storeCredit;
    };
    // rounding: 333.33 × 0.875 = 291.66375, which rounds to 291.66; store credit is 291.66 × 1.1 =
    // 320.826, which rounds to 320.83. deductions above price: 20 × 0.5 = 10, then 10 − 20 − 5 is
    // floored at 0.00. no catalogue amount: charger answered no with no power amount records a
    // zero deduction.
    const Case cases[] = {
        { "deductions", "500", "0.85", false, false, "20", "15",
            { { TradeInFixedDeductionKind::keyboardLayout, Decimal(20) },
                { TradeInFixedDeductionKind::power, Decimal(15) } },
            "425.00", "390.00", "429.00" },
        { "rounding", "333.33", "0.875", true, true, "20", "15", {}, "291.66", "291.66", "320.83" },
        { "deductions above price", "20", "0.5", false, false, "20", "5",
            { { TradeInFixedDeductionKind::keyboardLayout, Decimal(20) },
                { TradeInFixedDeductionKind::power, Decimal(5) } },
            "10.00", "0.00", "0.00" },
        { "no catalogue amount", "100", "1", true, false, std::nullopt, std::nullopt,
            { { TradeInFixedDeductionKind::power, Decimal(0) } }, "100", "100", "110" },
        { "unrounded base is multiplied", "100.005", "0.5", true, true, std::nullopt, std::nullopt, {}, "50.00",
            "50.00", "55.00" },
        { "half a penny rounds away from zero", "0.01", "0.5", true, true, std::nullopt, std::nullopt, {}, "0.01",
            "0.01", "0.01" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto answers = macBookAnswers();
        answers.britishKeyboard = c.british;
        answers.chargerIncluded = c.charger;
        auto record = modelRecord("macbook");
        if (c.keyboardDeduction)
            record.orvDeductKeyboardLayout = dec(*c.keyboardDeduction);
        if (c.powerDeduction)
            record.orvDeductPower = dec(*c.powerDeduction);
        record.orvDeductAccessories = Decimal(50); // not answered no, so never applied
        provider->modifiers = { { "BAAYYNN", dec(c.modifier) } };

        const auto breakdown
            = test::await(calculator.quote(dec(c.base), "Component prices", profile("MacBook Pro"), record, answers));
        EXPECT_EQ(breakdown.hash, "BAAYYNN");
        EXPECT_EQ(breakdown.schema, TradeInHashSchema::macBook);
        EXPECT_EQ(breakdown.modifier, dec(c.modifier));
        // The breakdown reports the base rounded to two places, even though the multiplication
        // uses the unrounded value.
        EXPECT_EQ(breakdown.basePrice, dec(c.base).rounded(2));
        EXPECT_EQ(breakdown.adjustedPrice, dec(c.adjusted));
        EXPECT_EQ(breakdown.deductions, c.deductions);
        EXPECT_EQ(breakdown.cashPrice, dec(c.cash));
        EXPECT_EQ(breakdown.storeCreditPrice, dec(c.storeCredit));
        EXPECT_EQ(breakdown.priceSource, "Component prices");
        EXPECT_EQ(breakdown.modifierSource, "Modifier table");
    }
}

TEST_F(TradeInQuoteCalculatorTest, DesktopAccessoriesAndKeyboardDeductions)
{
    TradeInIntakeAnswers answers;
    answers.bodyCondition = TradeInConditionGrade::excellent;
    answers.screenCondition = TradeInConditionGrade::excellent;
    answers.systemFunctions = true;
    answers.desktopAccessoriesIncluded = false;
    answers.britishKeyboard = false; // not required on a desktop, but deducted when answered no
    answers.chargerIncluded = true;
    // No keyboard-layout amount is set, so the no answer still adds a zero keyboard deduction; the
    // list shows accessories coming before keyboard layout.
    auto record = modelRecord("imac");
    record.orvDeductAccessories = dec("30.5");
    // The hash is AAYN: body A, screen A, system Y, and AppleCare unanswered, which gives N.
    provider->modifiers = { { "AAYN", Decimal(1) } };

    // Worked numbers: 200 × 1 − 30.5 − 0 = 169.50 cash, and 169.50 × 1.1 = 186.45 store credit.
    const auto breakdown = test::await(calculator.quote(Decimal(200), "Prices", profile("iMac"), record, answers));
    EXPECT_EQ(breakdown.deductions,
        (std::vector<TradeInFixedDeduction> { { TradeInFixedDeductionKind::accessories, dec("30.5") },
            { TradeInFixedDeductionKind::keyboardLayout, Decimal(0) } }));
    EXPECT_EQ(breakdown.cashPrice, dec("169.50"));
    EXPECT_EQ(breakdown.storeCreditPrice, dec("186.45"));
}

TEST_F(TradeInQuoteCalculatorTest, FailuresComeBeforeAnyRequest)
{
    using Change = std::function<void(
        Decimal &, DeviceProfile &, std::optional<ComponentCatalogRecord> &, TradeInIntakeAnswers &)>;
    struct Case
    {
        const char *name;
        Change change;
        QString description;
    };
    // A zero or negative base wins over a missing record. The layout answer is needed only when
    // the model name is a MacBook, not when only the product type says so. An iMac needs the
    // desktop keyboard and mouse answer, and every computer needs the charger answer.
    const Case cases[] = {
        { "zero base without record",
            [](auto &base, auto &, auto &record, auto &) {
                base = Decimal(0);
                record.reset();
            },
            "The full component price is unavailable." },
        { "negative base", [](auto &base, auto &, auto &, auto &) { base = Decimal(-1); },
            "The full component price is unavailable." },
        { "no model record", [](auto &, auto &, auto &record, auto &) { record.reset(); },
            "The detected model record is unavailable." },
        { "keyboard layout first", [](auto &, auto &, auto &, auto &a) { a = {}; },
            "A required pricing answer is missing: Keyboard layout." },
        { "product type alone needs no layout answer",
            [](auto &, auto &p, auto &, auto &a) {
                p.modelName = "Mac";
                a.britishKeyboard.reset();
                a.chargerIncluded.reset();
            },
            "A required pricing answer is missing: Power cable or charger." },
        { "desktop accessories",
            [](auto &, auto &p, auto &, auto &a) {
                p.modelName = "iMac";
                a.britishKeyboard.reset();
            },
            "A required pricing answer is missing: Desktop keyboard and mouse." },
        { "charger for every computer", [](auto &, auto &, auto &, auto &a) { a.chargerIncluded.reset(); },
            "A required pricing answer is missing: Power cable or charger." },
        { "hash answers",
            [](auto &, auto &, auto &, auto &a) { a.batteryCondition = AutomaticBatteryGrade::unavailable; },
            "A required pricing answer is missing: Battery condition." },
        { "no schema",
            [](auto &, auto &p, auto &record, auto &) {
                p.modelName = "Xserve";
                record->productType = "Server";
            },
            "No condition hash schema is configured for Xserve." },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Decimal base(500);
        DeviceProfile p = profile("MacBook Pro");
        std::optional<ComponentCatalogRecord> record = modelRecord("macbook");
        TradeInIntakeAnswers answers = macBookAnswers();
        c.change(base, p, record, answers);
        EXPECT_EQ(
            quoteErrorText(test::awaitError(calculator.quote(base, "Prices", p, record, answers))), c.description);
    }
    // None of the failing cases reached the provider, so every check runs before the modifier
    // lookup.
    EXPECT_TRUE(provider->asked.empty());
}

// When the table has no entry for the hash, the provider returns nothing and the calculator raises
// missingHash after exactly one lookup.
TEST_F(TradeInQuoteCalculatorTest, ModifierLookUp)
{
    // No modifier for the hash.
    EXPECT_EQ(quoteErrorText(test::awaitError(
                  calculator.quote(Decimal(500), "Prices", profile("MacBook Pro"), modelRecord(""), macBookAnswers()))),
        "No price modifier exists for condition hash BAAYYNN.");
    EXPECT_EQ(provider->asked, std::vector<QString> { "BAAYYNN" });

    // A provider failure passes through unchanged.
    provider->fail = true;
    const auto error = test::awaitError(
        calculator.quote(Decimal(500), "Prices", profile("MacBook Pro"), modelRecord(""), macBookAnswers()));
    try {
        std::rethrow_exception(error);
    } catch (const TradeInQuoteError &) {
        FAIL() << "the provider's error was converted";
    } catch (const Error &other) {
        EXPECT_EQ(other.localizedDescription(), "catalogue down");
    }
}

} // namespace

} // namespace trade_in_quote_calculator_test
