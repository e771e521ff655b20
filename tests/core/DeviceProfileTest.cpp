/*
 * Checks the device record through its public functions: identity falls back from the serial
 * number to the model identifier, the JSON form leaves out absent optional fields and rejects
 * missing required keys or wrong value types, and the display helpers turn memory, processor,
 * graphics, operating-system, battery and storage values into short texts. Each test starts from
 * one fully filled sample profile, changes the fields it is about, and compares the result with an
 * expected value. Table rows are labelled with SCOPED_TRACE so that a failure names the row that
 * broke.
 */
#include "core/DeviceProfile.h"

#include <gtest/gtest.h>

namespace device_profile_test {

using namespace velmorant;

namespace {

// Fills every field so that a test can clear or change just the ones it checks, and so the JSON
// test knows exactly which keys a full profile writes.
DeviceProfile sampleProfile()
{
    DeviceProfile p;
    p.name = QStringLiteral("Studio laptop");
    p.modelName = QStringLiteral("MacBook Pro");
    p.modelIdentifier = QStringLiteral("MacBookPro18,1");
    p.modelNumber = QStringLiteral("Z14V0008DB/A");
    p.chipName = QStringLiteral("Apple M1 Pro");
    p.cpuCoreCount = 10;
    p.performanceCoreCount = 8;
    p.efficiencyCoreCount = 2;
    p.gpuCoreCount = 16;
    // 16 shifted left by 30 is 16 GiB, which memoryText shows as 16GB.
    p.memoryBytes = 16ULL << 30;
    p.storageBytes = 494'384'795'648ULL;
    p.storageFreeBytes = 100'000'000'000ULL;
    p.macOSVersion = QStringLiteral("Version 26.1 (Build 25B78)");
    p.serialNumber = QStringLiteral("C02XK0AAMD6T");
    p.batteryHealthPercentage = 91;
    p.batteryCycleCount = 212;
    p.hasInternalBattery = true;
    p.isAppleSilicon = true;
    // A British verdict read from the registry source, so the nested detection record is coded
    // inside the profile as well.
    p.keyboardLayoutDetection
        = { KeyboardLayoutVerdict::british, KeyboardLayoutSource::ioRegistry, QStringLiteral("British") };
    return p;
}

// id() prefers a non-empty serial number. It falls back to the model identifier only when the
// serial is empty. The text "Unknown" is not treated specially and is returned as it stands.
TEST(DeviceProfile, Identity)
{
    DeviceProfile p = sampleProfile();
    EXPECT_EQ(p.id(), QStringLiteral("C02XK0AAMD6T"));
    p.serialNumber = QString();
    EXPECT_EQ(p.id(), QStringLiteral("MacBookPro18,1"));
    p.serialNumber = QStringLiteral("Unknown");
    EXPECT_EQ(p.id(), QStringLiteral("Unknown"));
}

TEST(DeviceProfile, JsonForm)
{
    const DeviceProfile full = sampleProfile();
    // A fully set profile must decode to a value equal to the one encoded.
    EXPECT_EQ(decodeJson<DeviceProfile>(encodeJson(full)), full);

    DeviceProfile sparse = full;
    sparse.memoryBytes.reset();
    sparse.gpuCoreCount.reset();
    sparse.modelNumber.reset();
    // Three optional fields are reset here. The size check below also covers modelNumber, which
    // the contains checks leave out.
    const QJsonObject object = parseJson(encodeJson(sparse)).toObject();
    EXPECT_FALSE(object.contains(QStringLiteral("memoryBytes")));
    EXPECT_FALSE(object.contains(QStringLiteral("gpuCoreCount")));
    EXPECT_EQ(object.size(), 16); // chassisModelNumber was absent already
    EXPECT_EQ(decodeJson<DeviceProfile>(encodeJson(sparse)), sparse);
    // Clearing optionals changes equality, so a decoder that silently filled in defaults would
    // fail this check.
    EXPECT_NE(sparse, full);

    QJsonObject withNull = object;
    // An explicit null for an optional key decodes the same as the key being absent.
    withNull.insert(QStringLiteral("gpuCoreCount"), QJsonValue::Null);
    EXPECT_EQ(decodeJsonValue<DeviceProfile>(withNull), sparse);

    // Each of these keys is required: removing any single one makes decoding throw, unlike the
    // optional keys reset above.
    for (const char *key : { "chipName", "name", "keyboardLayoutDetection", "isAppleSilicon", "serialNumber" }) {
        SCOPED_TRACE(key);
        QJsonObject missing = object;
        missing.remove(QString::fromUtf8(key));
        EXPECT_THROW(decodeJsonValue<DeviceProfile>(missing), DecodingError);
    }
    QJsonObject wrongType = object;
    // A number given as a string is not converted, so "10" for cpuCoreCount makes decoding throw.
    wrongType.insert(QStringLiteral("cpuCoreCount"), QStringLiteral("10"));
    EXPECT_THROW(decodeJsonValue<DeviceProfile>(wrongType), DecodingError);
}

TEST(DeviceProfile, MemoryProcessorAndGraphicsTexts)
{
    DeviceProfile p = sampleProfile();
    struct MemoryRow
    {
        std::optional<std::uint64_t> bytes;
        const char *expected;
    };
    // memoryText rounds bytes to whole GiB. For example, 17,000,000,000 bytes is about 15.83 GiB
    // and shows as 16GB, while 3 << 29 is exactly 1.5 GiB and rounds up to 2GB. No value shows as
    // "Unknown Memory".
    const MemoryRow memory[] = {
        { std::nullopt, "Unknown Memory" },
        { 8ULL << 30, "8GB Memory" },
        { 24ULL << 30, "24GB Memory" },
        { (3ULL << 29), "2GB Memory" }, // 1.5 GiB rounds half away from zero
        { 17'000'000'000ULL, "16GB Memory" },
    };
    for (const auto &row : memory) {
        SCOPED_TRACE(row.expected);
        p.memoryBytes = row.bytes;
        EXPECT_EQ(p.memoryText(), QString::fromUtf8(row.expected));
    }

    struct ProcessorRow
    {
        const char *chip;
        std::optional<std::int64_t> cores;
        const char *expected;
    };
    // processorText drops the vendor word from the chip name only when it is followed by a space
    // and matches case-sensitively, so a lowercase form or the bare word stays as it is. Other
    // chip texts are kept whole. The core count is appended after a comma only when it is known.
    const ProcessorRow processors[] = {
        { "Apple M2", 8, "M2, 8-Core Processor" },
        { "Apple M1 Pro", std::nullopt, "M1 Pro Processor" },
        { "Intel(R) Core(TM) i7-8750H CPU @ 2.20GHz", 6, "Intel(R) Core(TM) i7-8750H CPU @ 2.20GHz, 6-Core Processor" },
        { "apple M3", 8, "apple M3, 8-Core Processor" },
        { "Apple", 4, "Apple, 4-Core Processor" },
    };
    for (const auto &row : processors) {
        SCOPED_TRACE(row.chip);
        p.chipName = QString::fromUtf8(row.chip);
        p.cpuCoreCount = row.cores;
        EXPECT_EQ(p.processorText(), QString::fromUtf8(row.expected));
    }

    // The sample has 16 GPU cores. Resetting the count switches the text to Unknown Graphics.
    EXPECT_EQ(p.graphicsText(), QStringLiteral("16-Core Graphics"));
    p.gpuCoreCount.reset();
    EXPECT_EQ(p.graphicsText(), QStringLiteral("Unknown Graphics"));
}

TEST(DeviceProfile, OperatingSystemTexts)
{
    struct Row
    {
        const char *version;
        const char *expected;
    };
    // macOSVersionText trims whitespace and removes the "Version " prefix and the trailing build
    // part. It keeps any other parenthetical, such as "(c)". It puts a release name in front only
    // when macOSMarketingName knows the version. Texts that do not start with a number, such as
    // "Linux 12", pass through trimmed even though 12 alone would have a name.
    const Row rows[] = {
        { "Version 26.1 (Build 25B78)", "Tahoe 26.1" },
        { "Version 10.15.7 (Build 19H15)", "Catalina 10.15.7" },
        { "Version 10.11.6 (Build 15G31)", "10.11.6" },
        { "Version 16.0 (Build 1A1)", "16.0" },
        { "Version 13.4.1 (c) (Build 22F770820d)", "Ventura 13.4.1 (c)" },
        { "Version 10 (Build 1)", "10" },
        { "  14.2.1 \n", "Sonoma 14.2.1" },
        { "  Custom System  ", "Custom System" },
        // Other systems' descriptions are shown as they are, never with a release name.
        { "Debian GNU/Linux 12 (bookworm)", "Debian GNU/Linux 12 (bookworm)" },
        { "Linux 12", "Linux 12" },
        { "Example OS 1.13", "Example OS 1.13" },
        { "", "" },
    };
    DeviceProfile p = sampleProfile();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.version);
        p.macOSVersion = QString::fromUtf8(row.version);
        EXPECT_EQ(p.macOSVersionText(), QString::fromUtf8(row.expected));
    }

    struct NameRow
    {
        const char *version;
        std::optional<QString> name;
    };
    // For 10.x the minor number picks the name, and for 11 and later the major number does. 10
    // alone, 10.16 and 27 have no name. A non-numeric part cut off by a dot does not block a name,
    // but a leading space does, so callers must trim first.
    const NameRow names[] = {
        { "10.12", QStringLiteral("Sierra") },
        { "10.13.6", QStringLiteral("High Sierra") },
        { "10.14", QStringLiteral("Mojave") },
        { "11", QStringLiteral("Big Sur") },
        { "12.7", QStringLiteral("Monterey") },
        { "15.0", QStringLiteral("Sequoia") },
        { "10", std::nullopt },
        { "10.16", std::nullopt },
        { "27.0", std::nullopt },
        { "x.14", QStringLiteral("Sonoma") },
        { "..26..", QStringLiteral("Tahoe") },
        { " 14", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto &row : names) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(macOSMarketingName(QString::fromUtf8(row.version)), row.name);
    }
}

// Strict mode flags health below 80% or a cycle count of 1000 or more. Lenient mode uses 70% and
// 1200. Health is checked first, so 79% with 5000 cycles still reports the health text. When both
// values are unknown, flagged is nullopt rather than false.
TEST(DeviceProfile, BatterySummary)
{
    struct Row
    {
        bool strict;
        std::optional<std::int64_t> health;
        std::optional<std::int64_t> cycles;
        const char *text;
        std::optional<bool> flagged;
    };
    const Row rows[] = {
        { true, 79, 10, "Battery below 80%", true },
        { true, 79, 5000, "Battery below 80%", true },
        { true, 80, 999, "Battery looks healthy", false },
        { true, 95, 1000, "Battery over 1000 cycles", true },
        { true, std::nullopt, 500, "Battery looks healthy", false },
        { true, std::nullopt, 1000, "Battery over 1000 cycles", true },
        { true, 90, std::nullopt, "Battery looks healthy", false },
        { true, std::nullopt, std::nullopt, "Battery health unavailable", std::nullopt },
        { false, 70, 10, "Battery looks healthy", false },
        { false, 69, 10, "Battery below 70%", true },
        { false, 90, 1200, "Battery over 1200 cycles", true },
        { false, 90, 1199, "Battery looks healthy", false },
    };
    DeviceProfile p = sampleProfile();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        p.batteryHealthPercentage = row.health;
        p.batteryCycleCount = row.cycles;
        const auto summary = p.batteryHealthSummary(row.strict);
        EXPECT_EQ(summary.text, QString::fromUtf8(row.text));
        EXPECT_EQ(summary.flagged, row.flagged);
    }
}

// marketingStorageText snaps a formatted capacity up to the nearby advertised size: 494.38e9 bytes
// gives 512GB and 104.96e9 gives 128GB. Round decimal sizes such as 100 or 300 GB stay as they
// are, 128.5e9 gives 129GB, and zero gives 0GB.
TEST(DeviceProfile, MarketingStorageSizes)
{
    struct Row
    {
        std::uint64_t bytes;
        const char *expected;
    };
    const Row rows[] = {
        { 494'380'000'000ULL, "512GB" },
        { 1'000'560'000'000ULL, "1TB" },
        { 120'000'000'000ULL, "128GB" },
        { 104'960'000'000ULL, "128GB" },
        { 128'000'000'000ULL, "128GB" },
        { 100'000'000'000ULL, "100GB" },
        { 300'000'000'000ULL, "300GB" },
        { 3'000'000'000'000ULL, "3TB" },
        { 9'000'000'000'000ULL, "9TB" },
        { 128'500'000'000ULL, "129GB" },
        { 2'000'000'000'000ULL, "2TB" },
        { 8'192'000'000'000ULL, "8TB" },
        { 999'500'000'000ULL, "1TB" },
        { 0, "0GB" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(marketingStorageText(row.bytes), QString::fromUtf8(row.expected));
    }
    // storageSizeText takes whole gigabytes and switches to TB only for exact multiples of 1024,
    // so 4096 gives 4TB while 1536 stays as 1536GB.
    EXPECT_EQ(storageSizeText(512), QStringLiteral("512GB"));
    EXPECT_EQ(storageSizeText(1536), QStringLiteral("1536GB"));
    EXPECT_EQ(storageSizeText(4096), QStringLiteral("4TB"));
}

} // namespace

} // namespace device_profile_test
