/*
 * Checks DeviceInfoService, which builds a DeviceProfile by reading sysfs, procfs and /etc files
 * under a given root, plus a home directory. Pointing it at captured fixture roots or at a
 * test::FileTree makes each reading repeatable. The tests cover whole captured machines, firmware
 * placeholder strings, battery health and cycle counts, fallbacks on an empty root, model-family
 * names, the firmware keyboard-layout variables and the arm-board check. A final test makes one
 * live reading of the host.
 */
#include "core/DeviceInfoService.h"
#include "support/FileTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace device_info_service_test {

using namespace velmorant;

namespace {

// Each subfolder is a captured root for one kind of machine.
const QString fixtures = QStringLiteral(VELMORANT_TEST_FIXTURES "/device");

// Builds an efivarfs file body: four attribute bytes come before the variable's value, so an empty
// value leaves only the attributes.
QByteArray efiVariable(const QByteArray &value)
{
    return QByteArray("\x07\x00\x00\x00", 4) + value;
}

TEST(DeviceInfoService, IntelMacRunningLinux)
{
    QTemporaryDir home;
    // The second argument is the home directory; an empty temporary one keeps the host user's
    // files out of the reading.
    const DeviceProfile p = DeviceInfoService(fixtures + QStringLiteral("/intel-mac"), home.path()).collectProfile();

    DeviceProfile expected;
    expected.name = QStringLiteral("Ada's MacBook Pro");
    expected.modelName = QStringLiteral("MacBook Pro");
    expected.modelIdentifier = QStringLiteral("MacBookPro15,1");
    expected.chipName = QStringLiteral("Intel(R) Core(TM) i7-8750H CPU @ 2.20GHz");
    expected.cpuCoreCount = 6;
    expected.memoryBytes = 16ULL << 30; // eight online blocks of 2 GiB; the ninth is offline
    // The block-device size file counts 512-byte sectors; marketingStorageText later shows this
    // total as 512GB.
    expected.storageBytes = 977105060ULL * 512;
    // Free space depends on the host running the test, so it is copied from the result and only
    // required to be present.
    expected.storageFreeBytes = p.storageFreeBytes;
    // The field keeps its name but holds the OS release's pretty name.
    expected.macOSVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    expected.serialNumber = QStringLiteral("C02X1234JG5J");
    expected.batteryHealthPercentage = 89;
    expected.batteryCycleCount = 312;
    expected.hasInternalBattery = true;
    expected.isAppleSilicon = false;
    expected.keyboardLayoutDetection
        = { KeyboardLayoutVerdict::british, KeyboardLayoutSource::nvram, QStringLiteral("en-GB:2") };
    // Comparing the JSON encodings checks every field at once, including those expected to stay at
    // their defaults.
    EXPECT_EQ(encodeJson(p), encodeJson(expected));
    EXPECT_TRUE(p.storageFreeBytes.has_value());

    EXPECT_EQ(p.macOSVersionText(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    // processorText appends the core count as "6-Core Processor" to the chip name.
    EXPECT_EQ(p.processorText(), QStringLiteral("Intel(R) Core(TM) i7-8750H CPU @ 2.20GHz, 6-Core Processor"));
    EXPECT_EQ(marketingStorageText(*p.storageBytes), QStringLiteral("512GB"));
    EXPECT_EQ(p.id(), QStringLiteral("C02X1234JG5J"));
}

TEST(DeviceInfoService, GenericPc)
{
    QTemporaryDir home;
    const DeviceProfile p = DeviceInfoService(fixtures + QStringLiteral("/generic-pc"), home.path()).collectProfile();

    DeviceProfile expected;
    expected.name = QStringLiteral("tower");
    // An unrecognised model identifier gives the fallback family name.
    expected.modelName = QStringLiteral("Mac");
    expected.modelIdentifier = QStringLiteral("Tower 5000");
    expected.chipName = QStringLiteral("12th Gen Intel(R) Core(TM) i5-12600K");
    expected.cpuCoreCount = 10;
    // The ten cores split into six performance and four efficiency cores.
    expected.performanceCoreCount = 6;
    expected.efficiencyCoreCount = 4;
    expected.memoryBytes = 32617284ULL * 1024; // no memory blocks listed: MemTotal
    // The disk under the mapped root volume, though a larger internal and a larger USB disk exist.
    expected.storageBytes = 1953525168ULL * 512;
    expected.storageFreeBytes = p.storageFreeBytes;
    expected.macOSVersion = QStringLiteral("Debian GNU/Linux 13 (trixie)");
    expected.serialNumber = QStringLiteral("Unknown");
    expected.hasInternalBattery = false; // a mouse's battery is not the computer's
    expected.isAppleSilicon = false;
    EXPECT_EQ(encodeJson(p), encodeJson(expected));
    // With no firmware variables the layout detection stays at its default.
    EXPECT_EQ(p.keyboardLayoutDetection, KeyboardLayoutDetection {});
    EXPECT_EQ(p.id(), QStringLiteral("Unknown"));
    EXPECT_EQ(p.batteryHealthSummary(true).text, QStringLiteral("Battery health unavailable"));
}

// A btrfs root gives its mount an anonymous device number; the source names the partition.
TEST(DeviceInfoService, BtrfsDesktopWithFirmwarePlaceholders)
{
    QTemporaryDir home;
    const DeviceProfile p
        = DeviceInfoService(fixtures + QStringLiteral("/btrfs-desktop"), home.path()).collectProfile();
    // Stops here instead of dereferencing an absent storage size.
    ASSERT_TRUE(p.storageBytes);
    EXPECT_EQ(marketingStorageText(*p.storageBytes), QStringLiteral("512GB")); // not the 2 TB data disk
    EXPECT_EQ(p.modelIdentifier, QStringLiteral("Mac"));
    EXPECT_EQ(p.serialNumber, QStringLiteral("Unknown"));
    EXPECT_EQ(p.id(), QStringLiteral("Unknown"));
    EXPECT_FALSE(p.hasInternalBattery); // an empty battery bay
    EXPECT_FALSE(p.batteryHealthPercentage || p.batteryCycleCount);
}

// A ZFS root names its dataset; the pool's member partitions carry the pool's name.
TEST(DeviceInfoService, ZfsRoot)
{
    QTemporaryDir home;
    const DeviceProfile p = DeviceInfoService(fixtures + QStringLiteral("/zfs-root"), home.path()).collectProfile();
    ASSERT_TRUE(p.storageBytes);
    EXPECT_EQ(marketingStorageText(*p.storageBytes), QStringLiteral("512GB"));
}

TEST(DeviceInfoService, FirmwarePlaceholdersReadAsAbsent)
{
    const char *placeholders[] = { "To Be Filled By O.E.M.", "To be filled by O.E.M.", "Default string",
        "System Serial Number", "System Product Name", "Not Specified", "Not Applicable", "None", "NONE", "0123456789",
        "0", "00000000", "x", "XXXXXXXX", "0000 0000", "\t0\t" };
    for (const char *text : placeholders) {
        SCOPED_TRACE(text);
        // Each placeholder, including ones with a trailing newline or surrounding tabs, reads as
        // absent, so serial and model fall back to their defaults.
        test::FileTree tree({ { "sys/class/dmi/id/product_serial", QByteArray(text) + '\n' },
            { "sys/class/dmi/id/product_name", QByteArray(text) + '\n' } });
        const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
        EXPECT_EQ(p.serialNumber, QStringLiteral("Unknown"));
        EXPECT_EQ(p.modelIdentifier, QStringLiteral("Mac"));
    }

    // The device tree still answers behind a placeholder; real texts are kept.
    test::FileTree board({ { "sys/class/dmi/id/product_serial", "Default string\n" },
        { "proc/device-tree/serial-number", QByteArray("FVFXXXXXQ6L4\0", 13) } });
    // The device-tree value is NUL-terminated; the terminator is stripped from the serial.
    EXPECT_EQ(
        DeviceInfoService(board.root(), board.root()).collectProfile().serialNumber, QStringLiteral("FVFXXXXXQ6L4"));
    // Texts that only resemble placeholders, such as ones containing x or zeros or starting with
    // None, are kept whole.
    for (const char *text : { "PF2X0ABC", "x86-0001", "None2", "20XW004QUK" }) {
        SCOPED_TRACE(text);
        test::FileTree tree({ { "sys/class/dmi/id/product_serial", QByteArray(text) },
            { "sys/class/dmi/id/product_name", QByteArray(text) } });
        const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
        EXPECT_EQ(p.serialNumber, QString::fromUtf8(text));
        EXPECT_EQ(p.modelIdentifier, QString::fromUtf8(text));
    }
}

// The profile reads the batteries by the same rules as the power reader.
TEST(DeviceInfoService, BatteryTrees)
{
    struct Row
    {
        const char *tree;
        bool present;
        std::optional<std::int64_t> health;
        std::optional<std::int64_t> cycles;
    };
    const Row rows[] = {
        { "charging_laptop", true, 96, 312 }, { "empty_bay", false, std::nullopt, std::nullopt },
        { "two_batteries_energy", true, 94, 150 }, { "two_batteries_charge", true, 92, 88 },
        { "energy_no_design_voltage", true, 84, std::nullopt }, // a cycle count of 0 is unknown
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tree);
        test::FileTree tree;
        // Links the shared power-supply fixture in as this root's power_supply directory; ASSERT
        // stops the row if the link fails.
        ASSERT_TRUE(tree.link(QStringLiteral("sys/class/power_supply"),
            QStringLiteral(VELMORANT_TEST_FIXTURES "/power_supply/") + row.tree));
        const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
        EXPECT_EQ(p.hasInternalBattery, row.present);
        EXPECT_EQ(p.batteryHealthPercentage, row.health);
        EXPECT_EQ(p.batteryCycleCount, row.cycles);
    }
}

TEST(DeviceInfoService, BatteryFigures)
{
    struct Row
    {
        const char *name;
        std::initializer_list<std::pair<const char *, QByteArray>> files;
        bool present;
        std::optional<std::int64_t> health;
        std::optional<std::int64_t> cycles;
    };
    // Health is full capacity over design capacity as a percentage, rounded down and capped at
    // 100: 4400000/4000000 gives 100, 3999/4000 gives 99 and 45600000/57000000 gives 80. A zero
    // design value gives no health, and a missing cycle_count gives no cycles. A battery with
    // Device scope is not counted as the computer's.
    const Row rows[] = {
        { "no battery", { { "sys/class/power_supply/AC/type", "Mains\n" } }, false, std::nullopt, std::nullopt },
        { "capped at 100",
            { { "sys/class/power_supply/BAT0/type", "Battery\n" },
                { "sys/class/power_supply/BAT0/charge_full", "4400000\n" },
                { "sys/class/power_supply/BAT0/charge_full_design", "4000000\n" },
                { "sys/class/power_supply/BAT0/cycle_count", "7\n" } },
            true, 100, 7 },
        { "rounded down",
            { { "sys/class/power_supply/BAT0/type", "Battery\n" },
                { "sys/class/power_supply/BAT0/charge_full", "3999\n" },
                { "sys/class/power_supply/BAT0/charge_full_design", "4000\n" } },
            true, 99, std::nullopt },
        { "no design capacity",
            { { "sys/class/power_supply/BAT1/type", "Battery\n" },
                { "sys/class/power_supply/BAT1/energy_full", "50000000\n" },
                { "sys/class/power_supply/BAT1/energy_full_design", "0\n" },
                { "sys/class/power_supply/BAT1/cycle_count", "1500\n" } },
            true, std::nullopt, 1500 },
        { "energy figures",
            { { "sys/class/power_supply/BAT1/type", "Battery\n" },
                { "sys/class/power_supply/BAT1/energy_full", "45600000\n" },
                { "sys/class/power_supply/BAT1/energy_full_design", "57000000\n" } },
            true, 80, std::nullopt },
        { "peripheral only",
            { { "sys/class/power_supply/hid-mouse/type", "Battery\n" },
                { "sys/class/power_supply/hid-mouse/scope", "Device\n" },
                { "sys/class/power_supply/hid-mouse/cycle_count", "3\n" } },
            false, std::nullopt, std::nullopt },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        test::FileTree tree(row.files);
        const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
        EXPECT_EQ(p.hasInternalBattery, row.present);
        EXPECT_EQ(p.batteryHealthPercentage, row.health);
        EXPECT_EQ(p.batteryCycleCount, row.cycles);
    }
}

TEST(DeviceInfoService, EmptyRootFallsBack)
{
    test::FileTree tree;
    // Even an empty root yields a name, a chip name and at least one core, so these have a
    // fallback that does not come from the root's files.
    const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
    EXPECT_EQ(p.modelIdentifier, QStringLiteral("Mac"));
    EXPECT_EQ(p.modelName, QStringLiteral("Mac"));
    EXPECT_EQ(p.serialNumber, QStringLiteral("Unknown"));
    EXPECT_EQ(p.macOSVersion, QStringLiteral("Linux"));
    EXPECT_EQ(p.macOSVersionText(), QStringLiteral("Linux"));
    EXPECT_FALSE(p.name.isEmpty());
    EXPECT_FALSE(p.chipName.isEmpty());
    EXPECT_GE(p.cpuCoreCount.value_or(0), 1);
    EXPECT_FALSE(p.memoryBytes || p.storageBytes || p.batteryCycleCount || p.modelNumber || p.gpuCoreCount);
    EXPECT_FALSE(p.hasInternalBattery);
    EXPECT_FALSE(p.isAppleSilicon);
}

// A bare release number is never shown as a release of the other system.
TEST(DeviceInfoService, BareReleaseNumber)
{
    // A pretty name that is only a number gets the Linux prefix.
    test::FileTree tree({ { "etc/os-release", "PRETTY_NAME=\"12\"\n" } });
    const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
    EXPECT_EQ(p.macOSVersion, QStringLiteral("Linux 12"));
    EXPECT_EQ(p.macOSVersionText(), QStringLiteral("Linux 12"));
}

TEST(DeviceInfoService, ModelFamilies)
{
    // The family comes from a case-sensitive prefix of the identifier, and the longer family wins
    // over its shorter prefix. Lower-case, unlisted or empty identifiers give the fallback family.
    const std::pair<const char *, const char *> rows[] = {
        { "MacBookPro18,1", "MacBook Pro" },
        { "MacBookAir10,1", "MacBook Air" },
        { "MacBook10,1", "MacBook" },
        { "iMacPro1,1", "iMac Pro" },
        { "iMac21,1", "iMac" },
        { "Macmini9,1", "Mac mini" },
        { "MacStudio1,1", "Mac Studio" },
        { "MacPro7,1", "Mac Pro" },
        { "Mac14,2", "Mac" },
        { "macbookpro18,1", "Mac" },
        { "", "Mac" },
    };
    for (const auto &[identifier, family] : rows) {
        SCOPED_TRACE(identifier);
        EXPECT_EQ(DeviceInfoService::modelFamilyName(QString::fromUtf8(identifier)), QString::fromUtf8(family));
    }
}

TEST(DeviceProbes, FirmwareKeyboardLayout)
{
    // efivars names each file by the variable name followed by this suffix.
    const QString guid = QStringLiteral("-7c436110-ab2a-4bbb-a880-fe41995c9f82");
    const QString folder = QStringLiteral("sys/firmware/efi/efivars/");
    struct Row
    {
        const char *name;
        QList<std::pair<QString, QByteArray>> files;
        KeyboardLayoutDetection expected;
    };
    // The first variable is read first, and the diagnostics variable only when the first holds
    // nothing but NULs. A value that is not a known layout stops the search with unknown and keeps
    // its text trimmed. Invalid UTF-8 or an empty value counts as absent and gives the default
    // detection.
    const Row rows[] = {
        { "layout number", { { QStringLiteral("prev-lang:kbd"), efiVariable("en:2") } },
            { KeyboardLayoutVerdict::british, KeyboardLayoutSource::nvram, QStringLiteral("en:2") } },
        { "unrecognised value ends the search",
            { { QStringLiteral("prev-lang:kbd"), efiVariable(" Colemak\0") },
                { QStringLiteral("prev-lang-diags:kbd"), efiVariable("en:2") } },
            { KeyboardLayoutVerdict::unknown, KeyboardLayoutSource::nvram, QStringLiteral("Colemak") } },
        { "diagnostics variable when the first is empty",
            { { QStringLiteral("prev-lang:kbd"), efiVariable(QByteArray("\0\0", 2)) },
                { QStringLiteral("prev-lang-diags:kbd"), efiVariable("de:3") } },
            { KeyboardLayoutVerdict::nonBritish, KeyboardLayoutSource::nvram, QStringLiteral("de:3") } },
        { "invalid UTF-8 is missing", { { QStringLiteral("prev-lang:kbd"), efiVariable("\xff\xfe") } }, {} },
        { "attributes only", { { QStringLiteral("prev-lang:kbd"), efiVariable("") } }, {} },
        { "none", {}, {} },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        test::FileTree tree;
        for (const auto &[variable, bytes] : row.files)
            tree.write(folder + variable + guid, bytes);
        EXPECT_EQ(DeviceInfoService(tree.root(), tree.root()).collectProfile().keyboardLayoutDetection, row.expected);
    }
}

TEST(DeviceProbes, AppleSiliconNeedsAnArmBoardOfThatMaker)
{
    // A NUL-separated compatible list; the explicit length keeps the embedded NULs and the final
    // terminator.
    const QByteArray appleBoard("apple,j274\0apple,t8103\0apple,arm-platform\0", 42);
    struct Row
    {
        const char *name;
        QByteArray arch;
        QByteArray compatible;
        bool expected;
    };
    // The flag needs both aarch64 and a compatible entry from that maker; either one alone gives
    // false.
    const Row rows[] = {
        { "arm board of that maker", "aarch64\n", appleBoard, true },
        { "other arm board", "aarch64\n", QByteArray("raspberrypi,4-model-b\0brcm,bcm2711\0", 35), false },
        { "no device tree", "aarch64\n", {}, false },
        { "not arm", "x86_64\n", appleBoard, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        test::FileTree tree({ { "proc/sys/kernel/arch", row.arch } });
        // An empty compatible list stands for having no device-tree file at all.
        if (!row.compatible.isEmpty())
            tree.write(QStringLiteral("proc/device-tree/compatible"), row.compatible);
        const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
        EXPECT_EQ(p.isAppleSilicon, row.expected);
        // Without a processor brand the chip is named for the board or the architecture.
        EXPECT_EQ(p.chipName, row.expected ? QStringLiteral("Apple Silicon") : QString::fromUtf8(row.arch.trimmed()));
    }
}

// On the CI machine: the live reading has every figure this system can give.
TEST(DeviceInfoService, LiveProfile)
{
    // Reads the real host, so only presence and plausibility are checked; the fields required to
    // be absent are ones this reader leaves unset here.
    const DeviceProfile p = DeviceInfoService().collectProfile();
    EXPECT_FALSE(p.chipName.isEmpty());
    EXPECT_GE(p.cpuCoreCount.value_or(0), 1);
    EXPECT_GT(p.memoryBytes.value_or(0), 0U);
    EXPECT_GT(p.storageBytes.value_or(0), 0U);
    EXPECT_TRUE(p.storageFreeBytes.has_value());
    EXPECT_FALSE(p.name.isEmpty());
    EXPECT_FALSE(p.macOSVersion.isEmpty());
    EXPECT_EQ(p.macOSVersionText(), p.macOSVersion.trimmed());
    EXPECT_FALSE(p.modelNumber || p.chassisModelNumber || p.gpuCoreCount);
}

} // namespace

} // namespace device_info_service_test
