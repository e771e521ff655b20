#include "core/DeviceInfoService.h"
#include "core/DeviceProbes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmorant;
namespace probes = velmorant::deviceprobes;

namespace {

const QString fixtures = QStringLiteral(VELMORANT_TEST_FIXTURES "/device");

// A throw-away root folder filled with the given files.
class Tree
{
public:
    Tree(std::initializer_list<std::pair<const char *, QByteArray>> files)
    {
        for (const auto &[path, bytes] : files)
            write(QString::fromUtf8(path), bytes);
    }
    void write(const QString &path, const QByteArray &bytes) const
    {
        const QString full = m_folder.filePath(path);
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    QString root() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

QByteArray efiVariable(const QByteArray &value)
{
    return QByteArray("\x07\x00\x00\x00", 4) + value;
}

TEST(DeviceInfoService, IntelMacRunningLinux)
{
    QTemporaryDir home;
    const DeviceProfile p = DeviceInfoService(fixtures + QStringLiteral("/intel-mac"), home.path()).collectProfile();

    DeviceProfile expected;
    expected.name = QStringLiteral("Ada's MacBook Pro");
    expected.modelName = QStringLiteral("MacBook Pro");
    expected.modelIdentifier = QStringLiteral("MacBookPro15,1");
    expected.chipName = QStringLiteral("Intel(R) Core(TM) i7-8750H CPU @ 2.20GHz");
    expected.cpuCoreCount = 6;
    expected.memoryBytes = 16ULL << 30; // eight online blocks of 2 GiB; the ninth is offline
    expected.storageBytes = 977105060ULL * 512;
    expected.storageFreeBytes = p.storageFreeBytes;
    expected.macOSVersion = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    expected.serialNumber = QStringLiteral("C02X1234JG5J");
    expected.batteryHealthPercentage = 89;
    expected.batteryCycleCount = 312;
    expected.hasInternalBattery = true;
    expected.isAppleSilicon = false;
    expected.keyboardLayoutDetection
        = { KeyboardLayoutVerdict::british, KeyboardLayoutSource::nvram, QStringLiteral("en-GB:2") };
    EXPECT_EQ(encodeJson(p), encodeJson(expected));
    EXPECT_TRUE(p.storageFreeBytes.has_value());

    EXPECT_EQ(p.macOSVersionText(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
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
    expected.modelName = QStringLiteral("Mac");
    expected.modelIdentifier = QStringLiteral("Tower 5000");
    expected.chipName = QStringLiteral("12th Gen Intel(R) Core(TM) i5-12600K");
    expected.cpuCoreCount = 10;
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
    EXPECT_EQ(p.keyboardLayoutDetection, KeyboardLayoutDetection {});
    EXPECT_EQ(p.id(), QStringLiteral("Unknown"));
    EXPECT_EQ(p.batteryHealthSummary(true).text, QStringLiteral("Battery health unavailable"));
}

TEST(DeviceInfoService, EmptyRootFallsBack)
{
    Tree tree({});
    const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
    EXPECT_EQ(p.modelIdentifier, QStringLiteral("Mac"));
    EXPECT_EQ(p.modelName, QStringLiteral("Mac"));
    EXPECT_EQ(p.serialNumber, QStringLiteral("Unknown"));
    EXPECT_EQ(p.macOSVersion, QStringLiteral("Linux"));
    EXPECT_FALSE(p.name.isEmpty());
    EXPECT_FALSE(p.chipName.isEmpty());
    EXPECT_GE(p.cpuCoreCount.value_or(0), 1);
    EXPECT_FALSE(p.memoryBytes || p.storageBytes || p.batteryCycleCount || p.modelNumber || p.gpuCoreCount);
    EXPECT_FALSE(p.hasInternalBattery);
    EXPECT_FALSE(p.isAppleSilicon);
}

TEST(DeviceInfoService, ModelFamilies)
{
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

TEST(DeviceProbes, Battery)
{
    struct Row
    {
        const char *name;
        std::initializer_list<std::pair<const char *, QByteArray>> files;
        probes::BatteryReading expected;
    };
    const Row rows[] = {
        { "no battery", { { "sys/class/power_supply/AC/type", "Mains\n" } }, { false, {}, {} } },
        { "capped at 100",
            { { "sys/class/power_supply/BAT0/type", "Battery\n" },
                { "sys/class/power_supply/BAT0/charge_full", "4400000\n" },
                { "sys/class/power_supply/BAT0/charge_full_design", "4000000\n" },
                { "sys/class/power_supply/BAT0/cycle_count", "7\n" } },
            { true, 100, 7 } },
        { "rounded down",
            { { "sys/class/power_supply/BAT0/type", "Battery\n" },
                { "sys/class/power_supply/BAT0/charge_full", "3999\n" },
                { "sys/class/power_supply/BAT0/charge_full_design", "4000\n" } },
            { true, 99, {} } },
        { "no design capacity",
            { { "sys/class/power_supply/BAT1/type", "Battery\n" },
                { "sys/class/power_supply/BAT1/energy_full", "50000000\n" },
                { "sys/class/power_supply/BAT1/energy_full_design", "0\n" },
                { "sys/class/power_supply/BAT1/cycle_count", "1500\n" } },
            { true, {}, 1500 } },
        { "energy figures",
            { { "sys/class/power_supply/BAT1/type", "Battery\n" },
                { "sys/class/power_supply/BAT1/energy_full", "45600000\n" },
                { "sys/class/power_supply/BAT1/energy_full_design", "57000000\n" } },
            { true, 80, {} } },
        { "peripheral only",
            { { "sys/class/power_supply/hid-mouse/type", "Battery\n" },
                { "sys/class/power_supply/hid-mouse/scope", "Device\n" },
                { "sys/class/power_supply/hid-mouse/cycle_count", "3\n" } },
            { false, {}, {} } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Tree tree(row.files);
        EXPECT_EQ(probes::systemBattery(tree.root()), row.expected);
    }
}

TEST(DeviceProbes, FirmwareKeyboardLayout)
{
    const QString guid = QStringLiteral("-7c436110-ab2a-4bbb-a880-fe41995c9f82");
    const QString folder = QStringLiteral("sys/firmware/efi/efivars/");
    struct Row
    {
        const char *name;
        QList<std::pair<QString, QByteArray>> files;
        KeyboardLayoutDetection expected;
    };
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
        Tree tree({});
        for (const auto &[variable, bytes] : row.files)
            tree.write(folder + variable + guid, bytes);
        EXPECT_EQ(DeviceInfoService(tree.root(), tree.root()).collectProfile().keyboardLayoutDetection, row.expected);
    }
}

TEST(DeviceProbes, AppleSiliconNeedsAnArmBoardOfThatMaker)
{
    const QByteArray appleBoard("apple,j274\0apple,t8103\0apple,arm-platform\0", 42);
    struct Row
    {
        const char *name;
        QByteArray arch;
        QByteArray compatible;
        bool expected;
    };
    const Row rows[] = {
        { "arm board of that maker", "aarch64\n", appleBoard, true },
        { "other arm board", "aarch64\n", QByteArray("raspberrypi,4-model-b\0brcm,bcm2711\0", 35), false },
        { "no device tree", "aarch64\n", {}, false },
        { "not arm", "x86_64\n", appleBoard, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Tree tree({ { "proc/sys/kernel/arch", row.arch } });
        if (!row.compatible.isEmpty())
            tree.write(QStringLiteral("proc/device-tree/compatible"), row.compatible);
        const DeviceProfile p = DeviceInfoService(tree.root(), tree.root()).collectProfile();
        EXPECT_EQ(p.isAppleSilicon, row.expected);
        // Without a processor brand the chip is named for the board or the architecture.
        EXPECT_EQ(p.chipName, row.expected ? QStringLiteral("Apple Silicon") : QString::fromUtf8(row.arch.trimmed()));
    }
}

TEST(DeviceProbes, IdentityFromTheDeviceTree)
{
    Tree tree({ { "proc/device-tree/model", QByteArray("Apple MacBook Air (M1, 2020)\0", 29) },
        { "proc/device-tree/serial-number", QByteArray("FVFXXXXXQ6L4\0", 13) },
        { "sys/class/dmi/id/product_serial", "" } });
    EXPECT_EQ(probes::modelIdentifier(tree.root()), QStringLiteral("Apple MacBook Air (M1, 2020)"));
    EXPECT_EQ(probes::serialNumber(tree.root()), QStringLiteral("FVFXXXXXQ6L4"));
}

TEST(DeviceProbes, OperatingSystemText)
{
    struct Row
    {
        const char *name;
        std::initializer_list<std::pair<const char *, QByteArray>> files;
        const char *expected;
    };
    const Row rows[] = {
        { "pretty name", { { "etc/os-release", "NAME=Debian\nPRETTY_NAME='Debian GNU/Linux 12 (bookworm)'\n" } },
            "Debian GNU/Linux 12 (bookworm)" },
        { "etc before usr/lib",
            { { "etc/os-release", "PRETTY_NAME=\"First\"\n" }, { "usr/lib/os-release", "PRETTY_NAME=Second\n" } },
            "First" },
        { "name and version", { { "etc/os-release", "NAME=\"Example Linux\"\nVERSION_ID=\"7.2\"\n" } },
            "Example Linux 7.2" },
        { "bare number", { { "etc/os-release", "PRETTY_NAME=\"12\"\n" } }, "Linux 12" },
        { "escapes", { { "etc/os-release", "PRETTY_NAME=\"Say \\\"hi\\\" \\$x\"\n" } }, "Say \"hi\" $x" },
        { "kernel only", { { "proc/sys/kernel/osrelease", "6.1.0-18-amd64\n" } }, "Linux 6.1.0-18-amd64" },
        { "nothing", {}, "Linux" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Tree tree(row.files);
        const QString text = probes::operatingSystemVersionText(tree.root());
        EXPECT_EQ(text, QString::fromUtf8(row.expected));
        DeviceProfile p;
        p.macOSVersion = text;
        EXPECT_EQ(p.macOSVersionText(), text); // never given a release name of the other system
    }
}

TEST(DeviceProbes, InternalDisk)
{
    struct Row
    {
        const char *name;
        std::initializer_list<std::pair<const char *, QByteArray>> files;
        std::optional<std::uint64_t> expected;
    };
    const Row rows[] = {
        { "largest without a root match",
            { { "sys/block/sda/size", "1000\n" }, { "sys/block/sda/removable", "0\n" },
                { "sys/block/sdb/size", "3000\n" }, { "sys/block/sdb/removable", "0\n" },
                { "proc/self/mountinfo", "1 0 0:30 / / rw - overlay overlay rw\n" } },
            3000 * 512 },
        { "removable never counts",
            { { "sys/block/sda/size", "1000\n" }, { "sys/block/sda/removable", "0\n" },
                { "sys/block/mmcblk0/size", "90000\n" }, { "sys/block/mmcblk0/removable", "1\n" },
                { "sys/block/sdc/size", "90000\n" } },
            1000 * 512 },
        { "root on a whole disk",
            { { "sys/block/vda/size", "1000\n" }, { "sys/block/vda/removable", "0\n" },
                { "sys/block/vda/dev", "254:0\n" }, { "sys/block/vdb/size", "5000\n" },
                { "sys/block/vdb/removable", "0\n" }, { "sys/block/vdb/dev", "254:16\n" },
                { "proc/self/mountinfo", "27 1 254:0 / / rw - ext4 /dev/vda rw\n28 27 0:5 / /x rw - tmpfs t rw\n" } },
            1000 * 512 },
        { "only virtual devices",
            { { "sys/block/loop0/size", "1000\n" }, { "sys/block/loop0/removable", "0\n" },
                { "sys/block/zram0/size", "1000\n" }, { "sys/block/zram0/removable", "0\n" },
                { "sys/block/sda/size", "0\n" }, { "sys/block/sda/removable", "0\n" } },
            std::nullopt },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Tree tree(row.files);
        EXPECT_EQ(probes::internalDiskBytes(tree.root()), row.expected);
    }
}

TEST(DeviceProbes, CoresAndMemory)
{
    // Two capacity levels: performance and efficiency clusters.
    Tree arm({ { "sys/devices/system/cpu/cpu0/cpu_capacity", "485\n" },
        { "sys/devices/system/cpu/cpu1/cpu_capacity", "485\n" },
        { "sys/devices/system/cpu/cpu2/cpu_capacity", "1024\n" },
        { "sys/devices/system/cpu/cpu0/topology/core_cpus_list", "0\n" },
        { "sys/devices/system/cpu/cpu1/topology/core_cpus_list", "1\n" },
        { "sys/devices/system/cpu/cpu2/topology/core_cpus_list", "2\n" },
        { "sys/devices/system/cpu/online", "0-2\n" } });
    const auto counts = probes::coreCounts(arm.root());
    EXPECT_EQ(counts.physical, 3);
    EXPECT_EQ(counts.logical, 3);
    EXPECT_EQ(counts.performance, 1);
    EXPECT_EQ(counts.efficiency, 2);

    Tree uniform({ { "sys/devices/system/cpu/cpu0/cpu_capacity", "1024\n" },
        { "sys/devices/system/cpu/cpu1/cpu_capacity", "1024\n" } });
    EXPECT_FALSE(probes::coreCounts(uniform.root()).performance);

    Tree memory({ { "sys/devices/system/memory/block_size_bytes", "zz\n" },
        { "sys/devices/system/memory/memory0/state", "online\n" }, { "proc/meminfo", "MemTotal:  1024 kB\n" } });
    EXPECT_EQ(probes::installedMemoryBytes(memory.root()), 1024U * 1024U);

    const std::pair<const char *, std::optional<std::set<int>>> lists[] = {
        { "0-3,8,10-11\n", std::set<int> { 0, 1, 2, 3, 8, 10, 11 } },
        { "", std::set<int> {} },
        { "3-1", std::nullopt },
        { "0-99999999", std::nullopt },
        { "a", std::nullopt },
    };
    for (const auto &[text, expected] : lists) {
        SCOPED_TRACE(text);
        EXPECT_EQ(probes::parseCpuList(QString::fromUtf8(text)), expected);
    }
}

TEST(DeviceProbes, OversizedAndOddFilesAreMissing)
{
    Tree tree({ { "big", QByteArray(70 * 1024, 'x') }, { "bad", "\xc3\x28" }, { "blank", " \n\0" } });
    QDir(tree.root()).mkdir(QStringLiteral("folder"));
    for (const char *path : { "big", "bad", "blank", "folder", "missing" }) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(probes::readText(tree.root(), QString::fromUtf8(path)));
    }
}

// On the CI machine: the live reading has every figure this system can give.
TEST(DeviceInfoService, LiveProfile)
{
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
