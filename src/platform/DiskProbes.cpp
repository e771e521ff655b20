#include "platform/DiskProbes.h"

#include "platform/DeviceProbes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <sys/statvfs.h>

#include <algorithm>
#include <set>

namespace velmorant::deviceprobes {

namespace {

constexpr qint64 maxMountInfoBytes = 4 * 1024 * 1024; // machines with thousands of mounts
const QString blockFolder = QStringLiteral("sys/block");

// mountinfo writes blanks, tabs, line breaks and backslashes in octal ("\040").
QString unescapeMountField(QStringView field)
{
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool ok = false;
        const int code = i + 3 < field.size() && field[i] == u'\\' ? field.mid(i + 1, 3).toInt(&ok, 8) : 0;
        if (ok) {
            out += QChar(code);
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

struct Mount
{
    QString device; // "major:minor"; major 0 for file systems without one block device (btrfs, ZFS)
    QString fileSystem;
    QString source; // "/dev/nvme0n1p2", "rpool/ROOT/debian"
};

// The mount at "/" (the last one there wins).
std::optional<Mount> rootMount(const QString &root)
{
    const auto mountinfo = readText(root, QStringLiteral("proc/self/mountinfo"), maxMountInfoBytes);
    if (!mountinfo)
        return std::nullopt;
    std::optional<Mount> found;
    for (const QStringView line : QStringView(*mountinfo).split(u'\n')) {
        const auto fields = line.split(u' ');
        if (fields.size() < 5 || fields[4] != u"/")
            continue;
        // Optional fields end at a lone "-"; the file system type and source follow it.
        const auto separator = std::find(fields.begin() + 5, fields.end(), u"-");
        Mount mount { fields[2].toString(), {}, {} };
        if (std::distance(separator, fields.end()) >= 3) {
            mount.fileSystem = separator[1].toString();
            mount.source = unescapeMountField(separator[2]);
        }
        found = mount;
    }
    return found;
}

// The disks and partitions of sys/block with their device numbers.
struct BlockDevices
{
    QStringList disks;
    QMap<QString, QString> deviceOf;
    QMap<QString, QString> diskOfPartition;

    explicit BlockDevices(const QString &root)
    {
        disks = folderNames(root, blockFolder);
        for (const QString &disk : disks) {
            if (const auto dev = readText(root, blockFolder + u'/' + disk + QStringLiteral("/dev")))
                deviceOf.insert(disk, *dev);
            for (const QString &child : folderNames(root, blockFolder + u'/' + disk)) {
                const QString childPath = blockFolder + u'/' + disk + u'/' + child;
                if (!QFileInfo::exists(QDir(root).filePath(childPath + QStringLiteral("/partition"))))
                    continue;
                diskOfPartition.insert(child, disk);
                if (const auto dev = readText(root, childPath + QStringLiteral("/dev")))
                    deviceOf.insert(child, *dev);
            }
        }
    }

    bool contains(const QString &name) const { return deviceOf.contains(name); }
};

// The block devices a mount source names: a device path (through its links, or a mapped
// device's name), or the member partitions of a ZFS pool as udev labels them.
QStringList devicesOfSource(const QString &root, const Mount &mount, const BlockDevices &devices)
{
    QStringList names;
    if (mount.fileSystem == QLatin1String("zfs")) {
        const QString pool = mount.source.section(u'/', 0, 0);
        for (auto it = devices.deviceOf.cbegin(); it != devices.deviceOf.cend(); ++it) {
            const auto record = readText(root, QStringLiteral("run/udev/data/b") + it.value());
            if (!record)
                continue;
            const QStringList lines = record->split(u'\n');
            if (lines.contains(QStringLiteral("E:ID_FS_TYPE=zfs_member"))
                && lines.contains(QStringLiteral("E:ID_FS_LABEL=") + pool))
                names.append(it.key());
        }
        return names;
    }
    if (!mount.source.startsWith(QLatin1String("/dev/")))
        return names;
    // Links such as /dev/disk/by-uuid/… and /dev/mapper/… lead to the kernel's name.
    const QString target = QFileInfo(QDir(root).filePath(mount.source.mid(1))).canonicalFilePath();
    for (const QString &candidate : { QFileInfo(target).fileName(), QFileInfo(mount.source).fileName() }) {
        if (!candidate.isEmpty() && devices.contains(candidate))
            return { candidate };
    }
    const QLatin1String mapper("/dev/mapper/");
    if (mount.source.startsWith(mapper)) {
        const QString mapped = mount.source.mid(mapper.size());
        for (const QString &disk : devices.disks) {
            if (disk.startsWith(QLatin1String("dm-"))
                && readText(root, blockFolder + u'/' + disk + QStringLiteral("/dm/name")) == mapped)
                names.append(disk);
        }
    }
    return names;
}

} // namespace

std::optional<std::uint64_t> internalDiskBytes(const QString &root)
{
    const BlockDevices devices(root);

    // The devices under "/": by device number, else by the source the mount names.
    QStringList rootDevices;
    const std::optional<Mount> mount = rootMount(root);
    if (mount) {
        for (auto it = devices.deviceOf.cbegin(); it != devices.deviceOf.cend(); ++it) {
            if (it.value() == mount->device)
                rootDevices.append(it.key());
        }
        if (rootDevices.isEmpty())
            rootDevices = devicesOfSource(root, *mount, devices);
    }

    // The physical disks under a device, through partitions and the members of mapped devices.
    std::set<QString> rootDisks;
    const auto collectDisks = [&](const auto &self, const QString &name, int depth) -> void {
        if (depth > 8)
            return;
        if (devices.diskOfPartition.contains(name)) {
            self(self, devices.diskOfPartition.value(name), depth + 1);
            return;
        }
        const QStringList members = QDir(QDir(root).filePath(blockFolder + u'/' + name + QStringLiteral("/slaves")))
                                        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        if (members.isEmpty()) {
            rootDisks.insert(name);
            return;
        }
        for (const QString &member : members)
            self(self, member, depth + 1);
    };
    for (const QString &device : rootDevices)
        collectDisks(collectDisks, device, 0);

    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    static const QRegularExpression virtualDevice(QStringLiteral("^(loop|ram|zram|dm-|md|nbd)"));
    const auto internalSize = [&](const QString &disk) -> std::optional<std::uint64_t> {
        if (virtualDevice.match(disk).hasMatch())
            return std::nullopt;
        if (readText(root, blockFolder + u'/' + disk + QStringLiteral("/removable")) != QLatin1String("0"))
            return std::nullopt;
        // A disk behind USB sits below a "usb" node of the device tree.
        const QString device = QFileInfo(QDir(root).filePath(blockFolder + u'/' + disk)).canonicalFilePath();
        if (device.mid(canonicalRoot.size()).contains(QStringLiteral("/usb")))
            return std::nullopt;
        const auto sectors = readInteger(root, blockFolder + u'/' + disk + QStringLiteral("/size"));
        if (!sectors || *sectors <= 0)
            return std::nullopt;
        return static_cast<std::uint64_t>(*sectors) * 512; // always 512-byte units
    };

    std::optional<std::uint64_t> rootSize;
    std::optional<std::uint64_t> largest;
    for (const QString &disk : devices.disks) {
        const auto size = internalSize(disk);
        if (!size)
            continue;
        largest = std::max(largest.value_or(0), *size);
        if (rootDisks.count(disk))
            rootSize = std::max(rootSize.value_or(0), *size);
    }
    return rootSize ? rootSize : largest;
}

std::optional<std::uint64_t> availableBytes(const QString &path)
{
    struct statvfs volume
    {
    };
    if (path.isEmpty() || statvfs(QFile::encodeName(path).constData(), &volume) != 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(volume.f_bavail) * static_cast<std::uint64_t>(volume.f_frsize);
}

} // namespace velmorant::deviceprobes
