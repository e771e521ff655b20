// The "My Mac" summary lines of a questionnaire draft: fallbacks, blank values, the battery rule,
// the answers' wording and the line identifiers.
#include "ui/shared/SellSummaryRows.h"
#include "support/SampleDevices.h"

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace sell_summary_rows_test {
namespace {

using Step = SellOnboardingStep;
using Rows = std::vector<SellSummaryRow>;

// The sample profile gives the values seen in the fallback lines below: MacBook Pro,
// MacBookPro18,3, M1 Pro, 10 CPU cores, 16GB, 16 GPU cores and 512GB.
DeviceProfile notebook()
{
    return test::m1ProMacBookPro();
}

// This notebook order has no specification step, and the battery step sits between screen and
// functionality.
const std::vector<Step> notebookSteps { Step::body, Step::screen, Step::battery, Step::functionality, Step::info };

// The two nullopts fill the optional fields. The final false marks the option as not injected, so
// only the selected flag varies.
LockedSpecificationOption option(const char *id, const char *name, bool selected)
{
    return { QString::fromLatin1(id), QString::fromUtf8(name), std::nullopt, std::nullopt, selected, false };
}

// A catalogue match with every kind selected, and an unselected option before each selected one.
SellOnboardingDraft matchedDraft()
{
    SellOnboardingDraft draft;
    ComponentCatalogRecord record;
    record.productName = QStringLiteral("MacBook Pro 14-inch M1 Pro");
    record.productRange = QStringLiteral("MacBook Pro");
    record.orvProductDisplayName = QStringLiteral("14-inch");
    record.year = QStringLiteral("2021");
    draft.specification.modelRecord = record;
    using K = SpecificationComponentKind;
    // Only selected options count. The processor skips the unselected 811. Of the two selected
    // memory options only the first, 16GB, becomes the line.
    draft.specification.groups = {
        { K::processor, { option("811", "M1 Max", false), option("812", "M1 Pro 10-Core", true) } },
        { K::memory, { option("701", "16GB", true), option("702", "32GB", true) } },
        { K::graphics, { option("912", "16-Core GPU", true) } },
        { K::storage, { option("620", "512GB SSD", true) } },
        { K::colour, { option("330", "Space Grey", true) } },
        // A later group of a kind is never read.
        { K::colour, { option("331", "Silver", true) } },
    };
    // info is the last notebook step, which lets the battery line through.
    draft.furthestStep = Step::info;
    return draft;
}

TEST(SellSummaryRowsTest, AMatchedDraftWithEveryAnswer)
{
    SellOnboardingDraft draft = matchedDraft();
    TradeInIntakeAnswers &answers = draft.answers;
    answers.bodyCondition = TradeInConditionGrade::excellent;
    answers.screenCondition = TradeInConditionGrade::poor;
    answers.batteryCondition = AutomaticBatteryGrade::bad;
    answers.systemFunctions = true;
    answers.trackpadWorks = false;
    answers.keyboardWorks = true;
    answers.britishKeyboard = false;
    answers.chargerIncluded = true;
    answers.desktopAccessoriesIncluded = false;
    answers.appleCareValid = true; // never a line

    // The order is fixed: catalogue record lines, then components, then answers. Catalogue
    // component names are shown verbatim without the " Memory"/" Storage" suffixes that profile
    // fallbacks get. Grades add " Condition", booleans read Yes/No, and the accessories answer
    // appears even for a notebook.
    const Rows expected {
        { "Product Range", "MacBook Pro" },
        { "Screen Size", "14-inch" },
        { "Year", "2021" },
        { "Model", "MacBook Pro 14-inch M1 Pro" },
        { "Processor", "M1 Pro 10-Core" },
        { "Memory (RAM)", "16GB" },
        { "Graphics", "16-Core GPU" },
        { "Storage", "512GB SSD" },
        { "Colour", "Space Grey" },
        { "Body Condition", "Excellent Condition" },
        { "Screen Condition", "Poor Condition" },
        { "Battery Condition", "Bad Condition" },
        { "System Functioning", "Yes" },
        { "Working Trackpad", "No" },
        { "Working Keyboard", "Yes" },
        { "British Keyboard", "No" },
        { "Power Cable/Charger", "Yes" },
        { "Keyboard & Mouse", "No" },
    };
    EXPECT_EQ(sellSummaryRows(notebook(), notebookSteps, draft), expected);
    QStringList labels;
    for (const SellSummaryRow &row : expected)
        labels << row.label;
    // With every line present, the labels equal sellSummaryLabels. That function therefore lists
    // all labels in display order, which the view test relies on to find each row widget.
    EXPECT_EQ(sellSummaryLabels(), labels);
}

// Without a model record there are no Screen Size or Year lines, and every value comes from the
// profile with its suffix, such as "M1 Pro, 10-Core Processor".
TEST(SellSummaryRowsTest, WithoutAMatchTheComputerSpeaksForItself)
{
    struct Case
    {
        const char *name;
        std::function<void(DeviceProfile &)> adjust;
        Rows expected;
    };
    const Case cases[] = {
        { "this computer's own lines", {},
            { { "Product Range", "MacBook Pro" }, { "Model", "MacBook Pro (MacBookPro18,3)" },
                { "Processor", "M1 Pro, 10-Core Processor" }, { "Memory (RAM)", "16GB Memory" },
                { "Graphics", "16-Core Graphics" }, { "Storage", "512GB SSD Storage" } } },
        { "nothing measured",
            [](DeviceProfile &p) {
                // Without counts the processor line keeps only the chip name, and memory, graphics
                // and storage read "Unknown …".
                p.cpuCoreCount.reset();
                p.gpuCoreCount.reset();
                p.memoryBytes.reset();
                p.storageBytes.reset();
            },
            { { "Product Range", "MacBook Pro" }, { "Model", "MacBook Pro (MacBookPro18,3)" },
                { "Processor", "M1 Pro Processor" }, { "Memory (RAM)", "Unknown Memory" },
                { "Graphics", "Unknown Graphics" }, { "Storage", "Unknown SSD Storage" } } },
        { "a PC without a model name",
            [](DeviceProfile &p) {
                // An empty model name removes the Product Range line, yet Model still prints name,
                // space and bracketed identifier, giving a leading space.
                p.modelName = QString();
                p.modelIdentifier = QStringLiteral("Latitude 7420");
            },
            { { "Model", " (Latitude 7420)" }, { "Processor", "M1 Pro, 10-Core Processor" },
                { "Memory (RAM)", "16GB Memory" }, { "Graphics", "16-Core Graphics" },
                { "Storage", "512GB SSD Storage" } } },
    };
    for (const Case &c : cases) {
        DeviceProfile profile = notebook();
        if (c.adjust)
            c.adjust(profile);
        SellOnboardingDraft draft;
        // Options present but not selected are not this computer's.
        draft.specification.groups = { { SpecificationComponentKind::storage, { option("620", "1TB SSD", false) } } };
        EXPECT_EQ(sellSummaryRows(profile, notebookSteps, draft), c.expected) << c.name;
    }
}

// A value made only of spaces, tabs or line breaks produces no line. Any other value is kept
// untrimmed. An absent product range falls back to "MacBook Pro", while the year, a plain string,
// has no absent case.
TEST(SellSummaryRowsTest, BlankValuesMakeNoLineAndOthersKeepTheirSpaces)
{
    struct Case
    {
        const char *name;
        std::optional<QString> productRange;
        QString year;
        std::optional<QString> productRangeLine;
        std::optional<QString> yearLine;
    };
    const Case cases[] = {
        { "absent range falls back", std::nullopt, "2021", "MacBook Pro", "2021" },
        { "blank range is no line", "   ", "2021", std::nullopt, "2021" },
        { "line breaks are blank too", "\n\t ", " \r\n", std::nullopt, std::nullopt },
        { "spaces around are kept", " MacBook Pro ", " 2021", " MacBook Pro ", " 2021" },
    };
    for (const Case &c : cases) {
        SellOnboardingDraft draft = matchedDraft();
        draft.specification.modelRecord->productRange = c.productRange;
        draft.specification.modelRecord->year = c.year;
        std::optional<QString> range;
        std::optional<QString> year;
        // Each label occurs at most once, so recording the last match captures the one line or
        // leaves nullopt.
        for (const SellSummaryRow &row : sellSummaryRows(notebook(), notebookSteps, draft)) {
            if (row.label == QLatin1String("Product Range"))
                range = row.value;
            if (row.label == QLatin1String("Year"))
                year = row.value;
        }
        EXPECT_EQ(range, c.productRangeLine) << c.name;
        EXPECT_EQ(year, c.yearLine) << c.name;
    }
}

// The battery line needs the battery step in the list and furthestStep at or after it in that
// order. A furthest step that is not listed, notApplicable or an unanswered grade gives no line.
// unavailable reads "Unavailable" without the " Condition" suffix.
TEST(SellSummaryRowsTest, TheBatteryLineWaitsForTheBatteryStep)
{
    const std::vector<Step> withSpecification { Step::specification, Step::body, Step::screen, Step::battery,
        Step::functionality, Step::info };
    // This step list has no battery step, so even a good grade with furthest at info yields no
    // battery line.
    const std::vector<Step> macMini { Step::body, Step::functionality, Step::info };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        Step furthest;
        std::optional<AutomaticBatteryGrade> grade;
        std::optional<QString> line;
    };
    const Case cases[] = {
        { "furthest before the battery", notebookSteps, Step::screen, AutomaticBatteryGrade::good, std::nullopt },
        { "furthest at the battery", notebookSteps, Step::battery, AutomaticBatteryGrade::good, "Good Condition" },
        { "furthest after it", withSpecification, Step::info, AutomaticBatteryGrade::bad, "Bad Condition" },
        { "unavailable", notebookSteps, Step::functionality, AutomaticBatteryGrade::unavailable, "Unavailable" },
        { "not applicable", notebookSteps, Step::info, AutomaticBatteryGrade::notApplicable, std::nullopt },
        { "unanswered", notebookSteps, Step::info, std::nullopt, std::nullopt },
        { "no battery step", macMini, Step::info, AutomaticBatteryGrade::good, std::nullopt },
        { "furthest not listed", notebookSteps, Step::specification, AutomaticBatteryGrade::good, std::nullopt },
    };
    for (const Case &c : cases) {
        SellOnboardingDraft draft;
        draft.furthestStep = c.furthest;
        draft.answers.batteryCondition = c.grade;
        std::optional<QString> line;
        for (const SellSummaryRow &row : sellSummaryRows(notebook(), c.steps, draft)) {
            if (row.label == QLatin1String("Battery Condition"))
                line = row.value;
        }
        EXPECT_EQ(line, c.line) << c.name;
    }
}

// The identifier is "SellSummary-" plus only the label's letters. Digits, spaces and punctuation
// are dropped, while non-ASCII letters are kept, including one stored as a surrogate pair. A label
// with no letters leaves just the prefix.
TEST(SellSummaryRowsTest, IdentifiersKeepOnlyTheLabelsLetters)
{
    const std::pair<const char *, const char *> cases[] = {
        { "Product Range", "SellSummary-ProductRange" },
        { "Memory (RAM)", "SellSummary-MemoryRAM" },
        { "Power Cable/Charger", "SellSummary-PowerCableCharger" },
        { "Keyboard & Mouse", "SellSummary-KeyboardMouse" },
        { "Year", "SellSummary-Year" },
        { "Größe 2", "SellSummary-Größe" },
        { "\xF0\x9D\x90\x80x 1", "SellSummary-\xF0\x9D\x90\x80x" }, // a letter outside the basic plane
        { "12 / 3", "SellSummary-" },
    };
    // Both sides are decoded from UTF-8, so multi-byte letters compare as the same QString
    // characters.
    for (const auto &[label, identifier] : cases)
        EXPECT_EQ(sellSummaryRowIdentifier(QString::fromUtf8(label)), QString::fromUtf8(identifier)) << label;
}

} // namespace
} // namespace sell_summary_rows_test

} // namespace velmorant::ui
