#pragma once

// Readers of this computer's facts from the kernel's file systems. Every reader takes the
// root folder it reads under ("/" live, a fixture tree in tests) and turns any failure
// (missing file, wrong kind of value, invalid UTF-8, oversized file) into an absent value.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>

namespace velmorant::deviceprobes {

// A small file's bytes; absent when missing, unreadable, not a regular file or over maxBytes.
std::optional<QByteArray> readBytes(const QString &root, const QString &path, qint64 maxBytes = 64 * 1024);
// The file as strict UTF-8 without NUL characters, trimmed; an empty result is absent.
std::optional<QString> readText(const QString &root, const QString &path, qint64 maxBytes = 64 * 1024);
// A decimal whole number file.
std::optional<std::int64_t> readInteger(const QString &root, const QString &path);
// Sub-folders (or links to folders) of root/path, sorted by name.
QStringList folderNames(const QString &root, const QString &path);

// KEY=value lines with shell-style quoting (os-release, machine-info).
QMap<QString, QString> parseKeyValueText(const QString &text);
// "0-3,8,10-11" to its numbers; absent when malformed.
std::optional<std::set<int>> parseCpuList(const QString &text);

// The kernel's machine name ("x86_64", "aarch64").
QString machineName(const QString &root);
// An arm64 machine whose device tree names an Apple board.
bool isAppleSiliconBoard(const QString &root);

// Texts board makers leave in the firmware's identity fields ("To Be Filled By O.E.M.", "0000").
bool isFirmwarePlaceholder(const QString &text);
// The firmware's product name, else the device tree's model; placeholders are absent.
std::optional<QString> modelIdentifier(const QString &root);
// The firmware's serial number, else the device tree's; placeholders are absent.
std::optional<QString> serialNumber(const QString &root);
// The first "model name" of /proc/cpuinfo.
std::optional<QString> processorBrand(const QString &root);

struct CoreCounts
{
    std::optional<std::int64_t> physical;
    std::optional<std::int64_t> logical;
    std::optional<std::int64_t> performance;
    std::optional<std::int64_t> efficiency;
};
CoreCounts coreCounts(const QString &root);

// Online memory blocks, or MemTotal when the blocks are not listed.
std::optional<std::uint64_t> installedMemoryBytes(const QString &root);

// The name the owner gave the computer (machine-info), else the kernel's host name.
std::optional<QString> computerName(const QString &root);
std::optional<QString> hostName(const QString &root);
// The distribution's description; never a bare version number.
QString operatingSystemVersionText(const QString &root);

// The built-in keyboard's layout as the firmware keeps it, from efivarfs.
std::optional<QString> firmwareKeyboardLayout(const QString &root);

} // namespace velmorant::deviceprobes
