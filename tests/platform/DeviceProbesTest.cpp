/*
 * Tests the hardware probes against file trees built in a temporary folder, whose root the probes
 * take in place of the filesystem root: model and serial from the device tree, operating system
 * text from os-release or the kernel, the internal disk's size, core counts, installed memory, CPU
 * list parsing, and the reader that treats odd files as missing. Each table row builds its own
 * tree, so rows share no files.
 */
#include "platform/DeviceProbes.h"
#include "platform/DiskProbes.h"
#include "support/FileTree.h"

#include <QDir>

#include <gtest/gtest.h>

namespace device_probes_test {

using namespace velmorant;
namespace probes = velmorant::deviceprobes;

namespace {

TEST(DeviceProbes, IdentityFromTheDeviceTree)
{
    // Device-tree strings end in a NUL, counted in the byte lengths, which the probe drops; the
    // empty DMI product serial does not replace the device-tree serial.
    test::FileTree tree({ { "proc/device-tree/model", QByteArray("Apple MacBook Air (M1, 2020)\0", 29) },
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
    // Rows in order: single quotes around PRETTY_NAME are removed; with both files present
    // etc/os-release is used; without PRETTY_NAME, NAME and VERSION_ID are joined with a space; a
    // pretty name of only a number gets Linux in front; backslash escapes inside double quotes are
    // undone; with no os-release the kernel release follows Linux; with no files the text is just
    // Linux.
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
        test::FileTree tree(row.files);
        EXPECT_EQ(probes::operatingSystemVersionText(tree.root()), QString::fromUtf8(row.expected));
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
    // Sizes are in 512-byte sectors. An overlay root on 0:30 matches no disk, so the larger of sda
    // and sdb wins: 3000 × 512 = 1,536,000 bytes. mmcblk0 is removable and sdc has no removable
    // file, so both are skipped though larger, leaving sda at 512,000. A root on 254:0 matches
    // vda's dev file, so vda is chosen over the larger vdb.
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
        // btrfs and other file systems without one device report an anonymous number: the source decides.
        { "btrfs on an encrypted partition",
            { { "sys/block/nvme0n1/size", "1000\n" }, { "sys/block/nvme0n1/removable", "0\n" },
                { "sys/block/nvme0n1/dev", "259:0\n" }, { "sys/block/nvme0n1/nvme0n1p3/dev", "259:3\n" },
                { "sys/block/nvme0n1/nvme0n1p3/partition", "3\n" }, { "sys/block/dm-0/dev", "253:0\n" },
                { "sys/block/dm-0/dm/name", "luks-4f1c\n" }, { "sys/block/dm-0/slaves/nvme0n1p3", "" },
                { "sys/block/dm-0/size", "990\n" }, { "sys/block/dm-0/removable", "0\n" },
                { "sys/block/sda/size", "5000\n" }, { "sys/block/sda/removable", "0\n" },
                { "proc/self/mountinfo", "30 1 0:33 /@ / rw shared:1 - btrfs /dev/mapper/luks-4f1c rw,subvol=/@\n" } },
            1000 * 512 },
        { "source naming no block device",
            { { "sys/block/sda/size", "1000\n" }, { "sys/block/sda/removable", "0\n" },
                { "sys/block/sdb/size", "5000\n" }, { "sys/block/sdb/removable", "0\n" },
                { "proc/self/mountinfo", "30 1 0:33 / / rw - btrfs /dev/gone rw\n" } },
            5000 * 512 },
        { "ZFS pool without udev records",
            { { "sys/block/sda/size", "1000\n" }, { "sys/block/sda/removable", "0\n" },
                { "sys/block/sdb/size", "5000\n" }, { "sys/block/sdb/removable", "0\n" },
                { "proc/self/mountinfo", "30 1 0:25 / / rw - zfs rpool/ROOT/debian rw\n" } },
            5000 * 512 },
        { "only virtual devices",
            { { "sys/block/loop0/size", "1000\n" }, { "sys/block/loop0/removable", "0\n" },
                { "sys/block/zram0/size", "1000\n" }, { "sys/block/zram0/removable", "0\n" },
                { "sys/block/sda/size", "0\n" }, { "sys/block/sda/removable", "0\n" } },
            std::nullopt },
    };
    // In the later rows, the anonymous 0:33 root is traced through its source
    // /dev/mapper/luks-4f1c to dm-0 by its dm name, then through dm-0's slave partition nvme0n1p3
    // to the whole disk nvme0n1, whose 1000 sectors are reported rather than dm-0's 990 or sda's
    // 5000; a source that is no block device, and a ZFS pool name, fall back to the largest disk;
    // loop and zram are skipped and a zero-size sda does not count, so nothing is found.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        test::FileTree tree(row.files);
        EXPECT_EQ(probes::internalDiskBytes(tree.root()), row.expected);
    }
}

// A source named through a link of /dev, written with mountinfo's octal escapes.
TEST(DeviceProbes, InternalDiskThroughALinkedSource)
{
    // In mountinfo the source is written with \040, the octal escape for the space in "my root".
    test::FileTree tree({ { "sys/block/sda/size", "1000\n" }, { "sys/block/sda/removable", "0\n" },
        { "sys/block/sda/sda2/dev", "8:2\n" }, { "sys/block/sda/sda2/partition", "2\n" },
        { "sys/block/sdb/size", "5000\n" }, { "sys/block/sdb/removable", "0\n" }, { "dev/sda2", "" },
        { "proc/self/mountinfo", "30 1 0:33 / / rw - btrfs /dev/disk/by-label/my\\040root rw\n" } });
    // The link resolves to dev/sda2, which the probe matches to the sda2 partition under sda, so
    // sda's 1000 sectors, 512,000 bytes, are reported though sdb is larger.
    ASSERT_TRUE(tree.link(QStringLiteral("dev/disk/by-label/my root"), QStringLiteral("../../sda2")));
    EXPECT_EQ(probes::internalDiskBytes(tree.root()), 1000U * 512);
}

TEST(DeviceProbes, CoresAndMemory)
{
    // Two capacity levels: performance and efficiency clusters.
    test::FileTree arm({ { "sys/devices/system/cpu/cpu0/cpu_capacity", "485\n" },
        { "sys/devices/system/cpu/cpu1/cpu_capacity", "485\n" },
        { "sys/devices/system/cpu/cpu2/cpu_capacity", "1024\n" },
        { "sys/devices/system/cpu/cpu0/topology/core_cpus_list", "0\n" },
        { "sys/devices/system/cpu/cpu1/topology/core_cpus_list", "1\n" },
        { "sys/devices/system/cpu/cpu2/topology/core_cpus_list", "2\n" },
        { "sys/devices/system/cpu/online", "0-2\n" } });
    // Three CPUs at capacities 485, 485 and 1024: the top level holds one CPU, counted as
    // performance, and the two below it count as efficiency.
    const auto counts = probes::coreCounts(arm.root());
    EXPECT_EQ(counts.physical, 3);
    EXPECT_EQ(counts.logical, 3);
    EXPECT_EQ(counts.performance, 1);
    EXPECT_EQ(counts.efficiency, 2);

    test::FileTree uniform({ { "sys/devices/system/cpu/cpu0/cpu_capacity", "1024\n" },
        { "sys/devices/system/cpu/cpu1/cpu_capacity", "1024\n" } });
    // A single capacity level gives no performance count.
    EXPECT_FALSE(probes::coreCounts(uniform.root()).performance);

    test::FileTree memory({ { "sys/devices/system/memory/block_size_bytes", "zz\n" },
        { "sys/devices/system/memory/memory0/state", "online\n" }, { "proc/meminfo", "MemTotal:  1024 kB\n" } });
    // block_size_bytes does not parse, and the result matches MemTotal: 1024 kB × 1024 = 1,048,576
    // bytes.
    EXPECT_EQ(probes::installedMemoryBytes(memory.root()), 1024U * 1024U);

    // Ranges are inclusive and mix with single numbers, so 0-3,8,10-11 gives seven CPUs; empty
    // text parses to an empty set rather than failing, while a descending range, an oversized
    // range and non-numeric text are rejected.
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
    // A 70 KiB file, the file named bad, text of only whitespace and a NUL, a folder and a missing
    // path must each read as missing.
    test::FileTree tree({ { "big", QByteArray(70 * 1024, 'x') }, { "bad", "\xc3\x28" }, { "blank", " \n\0" } });
    QDir(tree.root()).mkdir(QStringLiteral("folder"));
    for (const char *path : { "big", "bad", "blank", "folder", "missing" }) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(probes::readText(tree.root(), QString::fromUtf8(path)));
    }
}

} // namespace

} // namespace device_probes_test
