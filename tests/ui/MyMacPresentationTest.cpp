// My Mac's texts and verdicts from the device profile and the battery reading.
#include "ui/screens/MyMacPresentation.h"
#include "support/AppStoreFixture.h"
#include "support/ui/SampleDeviceProfile.h"
#include "ui/shared/DeviceSymbols.h"

#include <gtest/gtest.h>

#include <limits>

namespace velmorant::ui {

namespace my_mac_presentation_test {
namespace {

// Every test starts from the same sample profile and changes single fields. That way each
// expectation traces back to one difference from the sample.
DeviceProfile profile()
{
    return test::sampleDeviceProfile();
}

// Builds the inputs in field order: profile, selling flag, then the optional system battery
// reading. Leaving the reading out stands for a read that has not answered yet.
MyMacInputs inputs(bool selling, std::optional<NativeBatteryHealthReading> reading = std::nullopt)
{
    return { profile(), selling, std::move(reading) };
}

// The family symbol comes from an exact, case-sensitive match on the whole name. "imac", and "Mac
// Studio " with its trailing space, fall back to the laptop symbol. So does an empty name, like
// any name not in the list.
TEST(MyMacPresentationTest, ModelFamilySymbolComparesTheExactName)
{
    const std::pair<const char *, const char *> cases[] = {
        { "iMac", "desktopcomputer" },
        { "iMac Pro", "desktopcomputer" },
        { "Mac mini", "macmini" },
        { "Mac Studio", "macmini" },
        { "Mac Pro", "macmini" },
        { "imac", "macbook" },
        { "Mac Studio ", "macbook" },
        { "MacBook Air", "macbook" },
        { "", "macbook" },
    };
    for (const auto &[name, symbol] : cases)
        EXPECT_EQ(modelFamilySymbol(QString::fromUtf8(name)), QString::fromUtf8(symbol)) << name;
}

// From the untouched sample in buying mode there are no warnings, because every identifier is
// present. The identifiers come in a fixed order: serial, model number, chassis, model identifier.
// Each spec line pairs a symbol name with its text, and the operating system line comes last.
TEST(MyMacPresentationTest, HeaderIdentifiersAndSpecificationLines)
{
    const MyMacPresentation presentation = presentMyMac(inputs(false));
    EXPECT_EQ(presentation.familySymbol, QStringLiteral("macbook"));
    EXPECT_EQ(presentation.name, QStringLiteral("Studio laptop"));
    EXPECT_EQ(presentation.modelIdentifier, QStringLiteral("Mac14,7"));
    EXPECT_TRUE(presentation.warnings.empty());
    const std::vector<RowText> identifiers {
        { QStringLiteral("Serial Number"), QStringLiteral("C02XY1234567") },
        { QStringLiteral("Model Number"), QStringLiteral("MNEH3B/A") },
        { QStringLiteral("Chassis Model"), QStringLiteral("A2338") },
        { QStringLiteral("Model Identifier"), QStringLiteral("Mac14,7") },
    };
    EXPECT_EQ(presentation.identifiers, identifiers);
    const std::vector<SpecLineText> lines {
        { QStringLiteral("cpu"), QStringLiteral("M2, 8-Core Processor") },
        { QStringLiteral("display"), QStringLiteral("10-Core Graphics") },
        { QStringLiteral("memorychip"), QStringLiteral("16GB Memory") },
        { QStringLiteral("internaldrive"), QStringLiteral("512GB SSD Storage") },
        { QStringLiteral("gear"), QStringLiteral("macOS Sonoma 14.2") },
    };
    EXPECT_EQ(presentation.specLines, lines);
}

// Only a version string of the "Version N.N (Build …)" form gets the macOS name, as "macOS Sonoma
// 14.2". Any other text, the empty string included, is copied unchanged into the last spec line.
TEST(MyMacPresentationTest, OnlyANumberedVersionIsCalledMacOS)
{
    const std::pair<const char *, const char *> cases[] = {
        { "Version 14.2 (Build 23C64)", "macOS Sonoma 14.2" },
        { "Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)" },
        { "", "" },
    };
    for (const auto &[version, line] : cases) {
        MyMacInputs given = inputs(false);
        given.deviceProfile.macOSVersion = QString::fromUtf8(version);
        EXPECT_EQ(presentMyMac(given).specLines.back().text, QString::fromUtf8(line)) << version;
    }
}

// Warnings depend on whether an identifier is absent, never on what it holds. A reset chassis or
// model number raises its warning and shows "Unknown". Warnings always list the model before the
// chassis, whichever was removed first. An empty but present model number raises no warning and
// shows the empty text.
TEST(MyMacPresentationTest, IdentifierWarningsTestAbsenceOnly)
{
    const MessageText modelWarning { QStringLiteral("questionmark.app"), QStringLiteral("Unknown model number"),
        QStringLiteral("Trade-in matching may need manual confirmation.") };
    const MessageText chassisWarning { QStringLiteral("macbook"), QStringLiteral("Missing chassis identifier"),
        QStringLiteral("Support may ask for this during hardware triage.") };

    MyMacInputs values = inputs(false);
    values.deviceProfile.chassisModelNumber.reset();
    MyMacPresentation presentation = presentMyMac(values);
    EXPECT_EQ(presentation.warnings, std::vector { chassisWarning });
    EXPECT_EQ(presentation.identifiers[2].value, QStringLiteral("Unknown"));

    values.deviceProfile.modelNumber.reset();
    presentation = presentMyMac(values);
    EXPECT_EQ(presentation.warnings, (std::vector { modelWarning, chassisWarning }));
    EXPECT_EQ(presentation.identifiers[1].value, QStringLiteral("Unknown"));

    values = inputs(false);
    values.deviceProfile.modelNumber = QString();
    presentation = presentMyMac(values);
    EXPECT_TRUE(presentation.warnings.empty());
    EXPECT_EQ(presentation.identifiers[1].value, QString());
}

// Selling mode takes health and cycles from the profile, not from the system reading. Cases: 80%
// with 999 cycles is healthy; 79% is below 80%; 1000 cycles already counts as over 1000. Unknown
// health with 500 cycles still reads healthy. Only when both figures are missing is the verdict
// undetermined. Every case has a verdict and the same note.
TEST(MyMacPresentationTest, SellingBatteryPanelFromTheProfile)
{
    struct Case
    {
        std::optional<std::int64_t> health;
        std::optional<std::int64_t> cycles;
        const char *healthText;
        const char *cyclesText;
        const char *verdict;
        StatusLevel level;
        const char *symbol;
    };
    const Case cases[] = {
        { 80, 999, "80%", "999", "Battery looks healthy", StatusLevel::fine, "checkmark.circle.fill" },
        { 79, 12, "79%", "12", "Battery below 80%", StatusLevel::warning, "exclamationmark.triangle.fill" },
        { 85, 1000, "85%", "1000", "Battery over 1000 cycles", StatusLevel::warning, "exclamationmark.triangle.fill" },
        { std::nullopt, 500, "Unknown", "500", "Battery looks healthy", StatusLevel::fine, "checkmark.circle.fill" },
        { 92, 1234, "92%", "1234", "Battery over 1000 cycles", StatusLevel::warning, "exclamationmark.triangle.fill" },
        { std::nullopt, std::nullopt, "Unknown", "Unknown", "Battery health unavailable", StatusLevel::undetermined,
            "questionmark.circle" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verdict);
        MyMacInputs values
            = inputs(true, NativeBatteryHealthReading { Date {}, {}, NativeBatteryCondition::normal, 50, 7 });
        values.deviceProfile.batteryHealthPercentage = c.health;
        values.deviceProfile.batteryCycleCount = c.cycles;
        const MyMacPresentation presentation = presentMyMac(values);
        const std::vector<RowText> rows { { QStringLiteral("Health"), QString::fromUtf8(c.healthText) },
            { QStringLiteral("Cycle Count"), QString::fromUtf8(c.cyclesText) } };
        EXPECT_EQ(presentation.batteryRows, rows);
        ASSERT_TRUE(presentation.batteryVerdict);
        EXPECT_EQ(presentation.batteryVerdict->text, QString::fromUtf8(c.verdict));
        EXPECT_EQ(presentation.batteryVerdict->level, c.level);
        EXPECT_EQ(presentation.batteryVerdict->symbol(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(presentation.batteryNote,
            QStringLiteral("Orvanta mode flags batteries below 80% health or over 1000 cycles."));
    }
}

// Buying mode shows three rows from the system reading. With no reading yet, all three read
// "Checking…" and there is no verdict or note. A reading that is not available fills all three
// with "Not Available". Any other reading shows its condition name, its capacity as a percentage
// and its cycle count.
TEST(MyMacPresentationTest, BuyingBatteryPanelFromTheSystemReading)
{
    const auto rows = [](const char *condition, const char *capacity, const char *cycles) {
        return std::vector<RowText> { { QStringLiteral("Condition"), QString::fromUtf8(condition) },
            { QStringLiteral("Maximum Capacity"), QString::fromUtf8(capacity) },
            { QStringLiteral("Cycle Count"), QString::fromUtf8(cycles) } };
    };
    MyMacPresentation presentation = presentMyMac(inputs(false));
    EXPECT_EQ(presentation.batteryRows, rows("Checking\u2026", "Checking\u2026", "Checking\u2026"));
    EXPECT_FALSE(presentation.batteryVerdict);
    EXPECT_FALSE(presentation.batteryNote);

    presentation = presentMyMac(inputs(false, NativeBatteryHealthReading::notAvailable(Date {})));
    EXPECT_EQ(presentation.batteryRows, rows("Not Available", "Not Available", "Not Available"));

    const std::tuple<NativeBatteryCondition, const char *> conditions[] = {
        { NativeBatteryCondition::normal, "Normal" },
        { NativeBatteryCondition::serviceRecommended, "Service Recommended" },
        { NativeBatteryCondition::serviceRequired, "Service Required" },
    };
    for (const auto &[condition, text] : conditions) {
        presentation = presentMyMac(inputs(false, NativeBatteryHealthReading { Date {}, {}, condition, 87, 1234 }));
        EXPECT_EQ(presentation.batteryRows, rows(text, "87%", "1234"));
    }
}

// Out of 1,000 bytes, 99 free is low and 100 free is usable. A total of zero, or a missing total
// or free figure, makes the verdict undetermined. The free-space text is worked out from the free
// bytes alone: 100 bytes shows "0 GB" even when the verdict is unavailable. Only a missing free
// figure reads "Unknown".
TEST(MyMacPresentationTest, StorageVerdictAndFreeSpace)
{
    struct Case
    {
        std::optional<std::uint64_t> total;
        std::optional<std::uint64_t> free;
        const char *freeText;
        const char *verdict;
        StatusLevel level;
    };
    const Case cases[] = {
        { 1000, 99, "0 GB", "Low free storage", StatusLevel::warning },
        { 1000, 100, "0 GB", "Storage has usable free space", StatusLevel::fine },
        { 0, 100, "0 GB", "Free space unavailable", StatusLevel::undetermined },
        { 1000, std::nullopt, "Unknown", "Free space unavailable", StatusLevel::undetermined },
        { std::nullopt, 100, "0 GB", "Free space unavailable", StatusLevel::undetermined },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.verdict);
        MyMacInputs values = inputs(false);
        values.deviceProfile.storageBytes = c.total;
        values.deviceProfile.storageFreeBytes = c.free;
        const MyMacPresentation presentation = presentMyMac(values);
        EXPECT_EQ(
            presentation.storageRows[1], (RowText { QStringLiteral("Free Space"), QString::fromUtf8(c.freeText) }));
        EXPECT_EQ(presentation.storageVerdict, (StatusText { QString::fromUtf8(c.verdict), c.level }));
    }
    // The capacity row repeats the storage spec line's text. With no capacity the row keeps the
    // suffix and reads "Unknown SSD Storage".
    const MyMacPresentation presentation = presentMyMac(inputs(false));
    const std::vector<RowText> rows { { QStringLiteral("Capacity"), QStringLiteral("512GB SSD Storage") },
        { QStringLiteral("Free Space"), QStringLiteral("245.12 GB") } };
    EXPECT_EQ(presentation.storageRows, rows);
    MyMacInputs noCapacity = inputs(false);
    noCapacity.deviceProfile.storageBytes.reset();
    EXPECT_EQ(presentMyMac(noCapacity).storageRows[0].value, QStringLiteral("Unknown SSD Storage"));
}

// Units are decimal, with 1 GB being 10^9 bytes. The value is rounded to two places before the
// unit is chosen. So 999,995,000,000 bytes becomes 1000.00 GB and shows as "1 TB", while
// 999,994,999,999 stays 999.99 GB. Half rounds up: 5,000,000 bytes is 0.005 GB, shown as 0.01 GB.
// Trailing zeros are dropped, and there is no unit above TB, so the uint64 maximum shows as
// 18446744.07 TB.
TEST(MyMacPresentationTest, FreeSpaceRoundsBeforeChoosingTheUnit)
{
    const std::pair<std::uint64_t, const char *> cases[] = {
        { 0, "0 GB" },
        { 4'999'999, "0 GB" },
        { 5'000'000, "0.01 GB" },
        { 1'000'000'000, "1 GB" },
        { 120'500'000'000, "120.5 GB" },
        { 245'120'000'000, "245.12 GB" },
        { 999'994'999'999, "999.99 GB" },
        { 999'995'000'000, "1 TB" },
        { 999'999'999'999, "1 TB" },
        { 1'500'000'000'000, "1.5 TB" },
        { 2'345'678'901'234, "2.35 TB" },
        { std::numeric_limits<std::uint64_t>::max(), "18446744.07 TB" },
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(freeSpaceText(bytes), QString::fromUtf8(text)) << bytes;
}

// The summary starts with device and serial lines; the device text differs from the header name,
// "Studio laptop". The order number comes from the order, else from the record, else reads
// "Unknown". The warranty comes from the record's expiry, else the order items, else "Unknown".
// Each source is chosen on its own, so one can come from the order and the other from the record.
TEST(MyMacPresentationTest, SupportSummaryTakesOrderThenCoverageThenUnknown)
{
    const DeviceProfile device = profile();
    const QString head = QStringLiteral("Device: MacBook Pro\nSerial: C02XY1234567\n");
    EXPECT_EQ(supportSummaryText(device, std::nullopt, std::nullopt),
        head + QStringLiteral("Order: Unknown\nWarranty: Unknown"));

    OrderDetails order;
    // Characters that are special in URLs stay verbatim in the plain-text summary. The view test
    // uses the same number to check that the mail link encodes them.
    order.orderNumber = QStringLiteral("x&cc=a@b#");
    order.items.resize(2);
    // The first item keeps its default expiry, so the warranty taken from the second item shows
    // that an item without an expiry is passed over.
    order.items[1].warrantyExpiry = QStringLiteral("31/01/2027");
    EXPECT_EQ(supportSummaryText(device, order, std::nullopt),
        head + QStringLiteral("Order: x&cc=a@b#\nWarranty: 31/01/2027"));

    CoverageRecord coverage;
    coverage.warrantyExpiry = QStringLiteral("2026-05-01");
    EXPECT_EQ(supportSummaryText(device, std::nullopt, coverage),
        head + QStringLiteral("Order: Unknown\nWarranty: 2026-05-01"));

    // The linked order's number wins; the record's expiry wins over the items'.
    coverage.orderNumber = QStringLiteral("99999");
    EXPECT_EQ(
        supportSummaryText(device, order, coverage), head + QStringLiteral("Order: x&cc=a@b#\nWarranty: 2026-05-01"));
    coverage.warrantyExpiry.reset();
    EXPECT_EQ(
        supportSummaryText(device, std::nullopt, coverage), head + QStringLiteral("Order: 99999\nWarranty: Unknown"));
}

// Buying mode always reads the battery on refresh, and reads it on appearance only when the
// profile has an internal battery. Selling mode reads on neither.
TEST(MyMacPresentationTest, BatteryReadsOnlyInBuyingModeAndOnAppearanceOnlyWithABattery)
{
    MyMacInputs values = inputs(false);
    EXPECT_TRUE(presentMyMac(values).readsBatteryOnAppearance);
    EXPECT_TRUE(presentMyMac(values).readsBatteryOnRefresh);
    values.deviceProfile.hasInternalBattery = false;
    EXPECT_FALSE(presentMyMac(values).readsBatteryOnAppearance);
    EXPECT_TRUE(presentMyMac(values).readsBatteryOnRefresh);
    values = inputs(true);
    EXPECT_FALSE(presentMyMac(values).readsBatteryOnAppearance);
    EXPECT_FALSE(presentMyMac(values).readsBatteryOnRefresh);
}

// Gives each test a store; launch() must run before appStore is used.
class MyMacStoreInputsTest : public test::AppStoreFixture
{
};

// myMacInputs copies what the store currently holds: the profile, the selling flag from the
// settings, and the battery store's native health.
TEST_F(MyMacStoreInputsTest, InputsAreTheStoresPublishedValues)
{
    launch();
    appStore->setDeviceProfile(profile());
    appStore->updateSettings([](AppSettings &settings) { settings.orvantaModeEnabled = true; });
    const MyMacInputs values = myMacInputs(*appStore);
    EXPECT_EQ(values.deviceProfile, profile());
    EXPECT_TRUE(values.sellingMode);
    EXPECT_EQ(values.nativeHealth, appStore->batteryStore()->nativeHealth());
}

} // namespace
} // namespace my_mac_presentation_test

} // namespace velmorant::ui
