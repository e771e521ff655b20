/*
 * Reads facts about the machine from kernel and system files: processor, core counts, memory,
 * model, serial number, names, system version and the firmware keyboard layout. Every path is
 * relative and joined under a root folder, so a root of / reads the live system and another root
 * reads a copy of the tree placed there. Only machineName() falls back to the running kernel,
 * through uname. readBytes() and readText() are the base of every probe: a missing, non-regular,
 * unreadable, oversized or empty file reads as absent, and callers then try their next source in
 * turn.
 */
#include "platform/DeviceProbes.h"

#include "platform/Utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <sys/utsname.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace velmorant::deviceprobes {

namespace {

constexpr qint64 maxListingBytes = 4 * 1024 * 1024; // cpuinfo of large machines

QString joined(const QString &root, const QString &path)
{
    // The path is relative, so filePath() places it under root; a root of / gives /proc/cpuinfo.
    return QDir(root).filePath(path);
}

std::optional<double> readNumber(const QString &root, const QString &path)
{
    const auto text = readText(root, path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    // Non-finite values such as inf or nan are refused, along with text that does not parse.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// "key : value" lines of /proc/cpuinfo.
QList<std::pair<QString, QString>> cpuinfoFields(const QString &root)
{
    QList<std::pair<QString, QString>> fields;
    // Keys repeat once per processor, so the fields stay a list in file order rather than a map.
    const auto text = readText(root, QStringLiteral("proc/cpuinfo"), maxListingBytes);
    if (!text)
        return fields;
    for (const QStringView line : QStringView(*text).split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        // A colon at the start leaves no key, so such lines are skipped.
        if (colon > 0)
            fields.append({ line.left(colon).trimmed().toString(), line.mid(colon + 1).trimmed().toString() });
    }
    return fields;
}

std::optional<QMap<QString, QString>> readKeyValueFile(const QString &root, const QString &path)
{
    const auto text = readText(root, path);
    if (!text)
        return std::nullopt;
    return parseKeyValueText(*text);
}

} // namespace

std::optional<QByteArray> readBytes(const QString &root, const QString &path, qint64 maxBytes)
{
    const QString full = joined(root, path);
    // isFile() keeps folders, named pipes and devices out before the open.
    if (!QFileInfo(full).isFile())
        return std::nullopt;
    QFile file(full);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QByteArray bytes;
    // Kernel files report no size, so read until the end.
    while (bytes.size() <= maxBytes) {
        // Each read asks only for enough bytes to take the total one byte past maxBytes. The loop
        // therefore stops at the first byte too many, and the file is then refused as a whole.
        const QByteArray chunk = file.read(maxBytes + 1 - bytes.size());
        if (file.error() != QFileDevice::NoError)
            return std::nullopt;
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (bytes.size() > maxBytes)
        return std::nullopt;
    return bytes;
}

std::optional<QString> readText(const QString &root, const QString &path, qint64 maxBytes)
{
    const auto bytes = readBytes(root, path, maxBytes);
    if (!bytes)
        return std::nullopt;
    auto text = strictUtf8(*bytes);
    if (!text)
        return std::nullopt;
    // Device-tree strings end in NUL bytes. Removing them and trimming lets a value compare as
    // plain text, and a file left empty reads as absent.
    text->remove(QChar(u'\0'));
    *text = text->trimmed();
    if (text->isEmpty())
        return std::nullopt;
    return text;
}

std::optional<std::int64_t> readInteger(const QString &root, const QString &path)
{
    const auto text = readText(root, path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text->toLongLong(&ok, 10);
    // The text is read in base 10 within the 64-bit range; any other text reads as absent.
    return ok ? std::optional<std::int64_t>(value) : std::nullopt;
}

QStringList folderNames(const QString &root, const QString &path)
{
    // Only subfolder names are listed, sorted by name; a missing folder gives an empty list.
    return QDir(joined(root, path)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QMap<QString, QString> parseKeyValueText(const QString &text)
{
    QMap<QString, QString> values;
    for (const QStringView rawLine : QStringView(text).split(u'\n')) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        const QStringView rest = line.mid(equals + 1);
        QString value;
        QChar quote;
        // Quoting works as in a shell. Double or single quotes are dropped, a backslash outside
        // single quotes takes the next character literally, and an unclosed quote runs to the end
        // of the line. For PRETTY_NAME="A \"B\"" the value is A "B".
        for (qsizetype i = 0; i < rest.size(); ++i) {
            const QChar c = rest[i];
            if (quote.isNull() && (c == u'"' || c == u'\'')) {
                quote = c;
            } else if (!quote.isNull() && c == quote) {
                quote = QChar();
            } else if (c == u'\\' && quote != u'\'' && i + 1 < rest.size()) {
                value += rest[++i];
            } else {
                value += c;
            }
        }
        // A repeated key keeps its last value.
        values.insert(key, value);
    }
    return values;
}

std::optional<std::set<int>> parseCpuList(const QString &text)
{
    constexpr int maxCpu = 65535;
    std::set<int> cpus;
    // For 0-3,8 the set is 0, 1, 2, 3 and 8. Empty text gives an empty set, not an absent one.
    for (const QString &piece : text.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList ends = piece.trimmed().split(QLatin1Char('-'));
        bool okFirst = false;
        bool okLast = false;
        const int first = ends.first().toInt(&okFirst);
        const int last = ends.size() == 2 ? ends.last().toInt(&okLast) : first;
        // A reversed range, an end that does not parse (as in -1), more than one dash or a number
        // over 65535 makes the whole list absent. The cap also bounds the insert loop.
        if (!okFirst || (ends.size() == 2 && !okLast) || ends.size() > 2 || first < 0 || last < first || last > maxCpu)
            return std::nullopt;
        for (int cpu = first; cpu <= last; ++cpu)
            cpus.insert(cpu);
    }
    return cpus;
}

QString machineName(const QString &root)
{
    // The arch file is read under root; only when it is missing does uname of the running kernel
    // answer.
    if (const auto arch = readText(root, QStringLiteral("proc/sys/kernel/arch")))
        return *arch;
    utsname names {};
    if (uname(&names) == 0)
        return QString::fromUtf8(names.machine);
    return {};
}

bool isAppleSiliconBoard(const QString &root)
{
    const QString machine = machineName(root);
    if (machine != QLatin1String("aarch64") && machine != QLatin1String("arm64"))
        return false;
    const auto compatible = readBytes(root, QStringLiteral("proc/device-tree/compatible"));
    if (!compatible)
        return false;
    // compatible holds NUL-separated strings, and any one that begins with apple, is enough.
    const QList<QByteArray> entries = compatible->split('\0');
    return std::any_of(
        entries.begin(), entries.end(), [](const QByteArray &entry) { return entry.startsWith("apple,"); });
}

bool isFirmwarePlaceholder(const QString &text)
{
    static const QLatin1String placeholders[] = {
        QLatin1String("To Be Filled By O.E.M."),
        QLatin1String("Default string"),
        QLatin1String("System Serial Number"),
        QLatin1String("System Product Name"),
        QLatin1String("Not Specified"),
        QLatin1String("Not Applicable"),
        QLatin1String("None"),
        QLatin1String("0123456789"),
    };
    // The comparison ignores case and surrounding blanks. An empty or all-blank text also counts
    // as a placeholder, since all_of holds on an empty range.
    const QString trimmed = text.trimmed();
    for (const QLatin1String placeholder : placeholders) {
        if (trimmed.compare(placeholder, Qt::CaseInsensitive) == 0)
            return true;
    }
    // Runs of zeros, x's and blanks ("00000000", "XXXXXXXX").
    return std::all_of(
        trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'0' || c == u'x' || c == u'X' || c.isSpace(); });
}

namespace {

// The first of the files that holds a real value.
std::optional<QString> firmwareIdentity(const QString &root, std::initializer_list<const char *> paths)
{
    for (const char *path : paths) {
        // Paths are tried in order, so the DMI value wins over the device tree unless it is a
        // placeholder.
        if (auto text = readText(root, QLatin1String(path)); text && !isFirmwarePlaceholder(*text))
            return text;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> modelIdentifier(const QString &root)
{
    return firmwareIdentity(root, { "sys/class/dmi/id/product_name", "proc/device-tree/model" });
}

std::optional<QString> serialNumber(const QString &root)
{
    // Usually readable by the administrator only; we take what we are given and ask for nothing more.
    return firmwareIdentity(root, { "sys/class/dmi/id/product_serial", "proc/device-tree/serial-number" });
}

std::optional<QString> processorBrand(const QString &root)
{
    for (const auto &[key, value] : cpuinfoFields(root)) {
        // The first non-empty model name is used; when cpuinfo has none, the brand is absent.
        if (key == QLatin1String("model name") && !value.isEmpty())
            return value;
    }
    return std::nullopt;
}

CoreCounts coreCounts(const QString &root)
{
    CoreCounts counts;
    const QString cpuFolder = QStringLiteral("sys/devices/system/cpu");
    static const QRegularExpression cpuName(QStringLiteral("^cpu(\\d+)$"));

    // Each logical processor mapped to the lowest-numbered processor of its core.
    std::map<int, int> coreOf;
    std::map<int, double> capacityOf;
    for (const QString &name : folderNames(root, cpuFolder)) {
        const auto match = cpuName.match(name);
        if (!match.hasMatch())
            continue;
        const int cpu = match.captured(1).toInt();
        const QString topology = cpuFolder + u'/' + name + QStringLiteral("/topology/");
        // core_cpus_list is preferred, with thread_siblings_list as the fallback. The lowest CPU
        // of the list names the core, so CPUs 0 and 4, each listing 0,4, both map to core 0.
        auto siblings = readText(root, topology + QStringLiteral("core_cpus_list"));
        if (!siblings)
            siblings = readText(root, topology + QStringLiteral("thread_siblings_list"));
        if (siblings) {
            if (const auto set = parseCpuList(*siblings); set && !set->empty())
                coreOf[cpu] = *set->begin();
        }
        if (const auto capacity = readNumber(root, cpuFolder + u'/' + name + QStringLiteral("/cpu_capacity")))
            capacityOf[cpu] = *capacity;
    }
    const auto coresAmong = [&](const std::set<int> &cpus) {
        std::set<int> cores;
        for (const int cpu : cpus) {
            const auto it = coreOf.find(cpu);
            // A CPU with no topology is counted as a core of its own.
            cores.insert(it != coreOf.end() ? it->second : cpu);
        }
        return static_cast<std::int64_t>(cores.size());
    };

    // physical is set only when some topology was read. With CPUs 0 and 4 on core 0 and CPUs 1 and
    // 5 on core 1, it is 2.
    if (!coreOf.empty()) {
        std::set<int> cores;
        for (const auto &[cpu, core] : coreOf)
            cores.insert(core);
        counts.physical = static_cast<std::int64_t>(cores.size());
    }

    std::int64_t processors = 0;
    // cpuinfo has one processor line per logical CPU, and the online list is used only when
    // cpuinfo gives none.
    for (const auto &[key, value] : cpuinfoFields(root))
        processors += key == QLatin1String("processor") ? 1 : 0;
    if (processors > 0) {
        counts.logical = processors;
    } else if (const auto online = readText(root, cpuFolder + QStringLiteral("/online"))) {
        if (const auto set = parseCpuList(*online); set && !set->empty())
            counts.logical = static_cast<std::int64_t>(set->size());
    }

    // Hybrid processors list their two kinds of core apart; others differ by capacity.
    const auto performance = readText(root, QStringLiteral("sys/devices/cpu_core/cpus"));
    const auto efficiency = readText(root, QStringLiteral("sys/devices/cpu_atom/cpus"));
    const auto performanceSet = performance ? parseCpuList(*performance) : std::nullopt;
    const auto efficiencySet = efficiency ? parseCpuList(*efficiency) : std::nullopt;
    // Both lists must parse and be non-empty; otherwise the capacities decide.
    if (performanceSet && efficiencySet && !performanceSet->empty() && !efficiencySet->empty()) {
        counts.performance = coresAmong(*performanceSet);
        counts.efficiency = coresAmong(*efficiencySet);
    } else {
        std::set<double> levels;
        for (const auto &[cpu, capacity] : capacityOf)
            levels.insert(capacity);
        // Only exactly two capacity levels split the cores. With CPUs 0-3 at 446 and 4-7 at 1024,
        // CPUs 4-7 count as performance and 0-3 as efficiency. One level, or three or more, leaves
        // both counts as CoreCounts starts them.
        if (levels.size() == 2) {
            std::set<int> fast;
            std::set<int> slow;
            for (const auto &[cpu, capacity] : capacityOf)
                (capacity == *levels.rbegin() ? fast : slow).insert(cpu);
            counts.performance = coresAmong(fast);
            counts.efficiency = coresAmong(slow);
        }
    }
    return counts;
}

std::optional<std::uint64_t> installedMemoryBytes(const QString &root)
{
    const QString memoryFolder = QStringLiteral("sys/devices/system/memory");
    static const QRegularExpression blockName(QStringLiteral("^memory\\d+$"));
    if (const auto blockSize = readText(root, memoryFolder + QStringLiteral("/block_size_bytes"))) {
        bool ok = false;
        // block_size_bytes is hexadecimal: 8000000 is 134217728 bytes, and two online blocks give
        // 268435456.
        const std::uint64_t size = blockSize->toULongLong(&ok, 16);
        std::uint64_t online = 0;
        for (const QString &name : folderNames(root, memoryFolder)) {
            // Only blocks whose state reads exactly online are counted.
            if (blockName.match(name).hasMatch()
                && readText(root, memoryFolder + u'/' + name + QStringLiteral("/state")) == QLatin1String("online"))
                ++online;
        }
        // A size that does not parse, or no online block, falls through to MemTotal.
        if (ok && size > 0 && online > 0)
            return size * online;
    }

    const auto meminfo = readText(root, QStringLiteral("proc/meminfo"));
    if (!meminfo)
        return std::nullopt;
    // The whole line must be MemTotal followed by a count in kB; 8000 kB gives 8192000 bytes.
    static const QRegularExpression total(
        QStringLiteral("^MemTotal:\\s*(\\d+)\\s*kB$"), QRegularExpression::MultilineOption);
    const auto match = total.match(*meminfo);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const std::uint64_t kibibytes = match.captured(1).toULongLong(&ok);
    return ok ? std::optional<std::uint64_t>(kibibytes * 1024) : std::nullopt;
}

std::optional<QString> computerName(const QString &root)
{
    if (const auto info = readKeyValueFile(root, QStringLiteral("etc/machine-info"))) {
        // A blank pretty name falls back to the kernel host name.
        const QString name = info->value(QStringLiteral("PRETTY_HOSTNAME")).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return hostName(root);
}

std::optional<QString> hostName(const QString &root)
{
    return readText(root, QStringLiteral("proc/sys/kernel/hostname"));
}

QString operatingSystemVersionText(const QString &root)
{
    // etc/os-release is read first, then usr/lib/os-release.
    auto release = readKeyValueFile(root, QStringLiteral("etc/os-release"));
    if (!release)
        release = readKeyValueFile(root, QStringLiteral("usr/lib/os-release"));
    QString text;
    if (release) {
        text = release->value(QStringLiteral("PRETTY_NAME")).trimmed();
        if (text.isEmpty()) {
            // Without PRETTY_NAME, NAME and VERSION are joined, with VERSION_ID used when the
            // VERSION key is missing. If NAME is missing and VERSION_ID is 12, the trimmed text is
            // 12, which the digit check below turns into Linux 12.
            const QString version
                = release->value(QStringLiteral("VERSION"), release->value(QStringLiteral("VERSION_ID")));
            text = (release->value(QStringLiteral("NAME")) + u' ' + version).trimmed();
        }
    }
    if (text.isEmpty()) {
        const auto kernel = readText(root, QStringLiteral("proc/sys/kernel/osrelease"));
        // text is never empty past this point, so front() below always has a character to read.
        text = kernel ? QStringLiteral("Linux ") + *kernel : QStringLiteral("Linux");
    }
    // A bare "12" would read as a release of the other system.
    if (text.front().isDigit())
        text.prepend(QStringLiteral("Linux "));
    return text;
}

std::optional<QString> firmwareKeyboardLayout(const QString &root)
{
    const QString folder = QStringLiteral("sys/firmware/efi/efivars");
    const QStringList names = QDir(joined(root, folder)).entryList(QDir::Files, QDir::Name);
    // efivarfs names each file as the variable, a dash and a 36-character GUID, so prev-lang:kbd
    // matches only names of 50 characters.
    constexpr qsizetype guidLength = 36;
    // prev-lang:kbd is tried before prev-lang-diags:kbd, and among the files for one variable the
    // first by name wins.
    for (const QString &variable : { QStringLiteral("prev-lang:kbd"), QStringLiteral("prev-lang-diags:kbd") }) {
        for (const QString &name : names) {
            if (name.size() != variable.size() + 1 + guidLength || !name.startsWith(variable + u'-'))
                continue;
            // Each efivarfs file starts with four bytes of attributes.
            const auto bytes = readBytes(root, folder + u'/' + name, 4096);
            if (!bytes || bytes->size() <= 4)
                continue;
            // The four attribute bytes are skipped. The rest must be strict UTF-8 and must not be
            // blank once NULs are removed.
            auto text = strictUtf8(bytes->mid(4));
            if (!text)
                continue;
            text->remove(QChar(u'\0'));
            *text = text->trimmed();
            if (!text->isEmpty())
                return text;
        }
    }
    return std::nullopt;
}

} // namespace velmorant::deviceprobes
