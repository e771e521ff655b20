/*
 * Reduces the output of the lock tools and the bytes of two preference files to evidence, which
 * combineDeviceLockEvidence folds into one status. Each reader returns unavailable for any failure
 * it meets: a failed or timed-out run, output that is not UTF-8 or not the expected JSON, a
 * missing key, or a property list that is oversized, not a dictionary or nested too deeply. Binary
 * property lists get a non-recursive depth walk before libplist parses them.
 */
#include "core/DeviceLockParsers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

#include <plist/plist.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmorant {

namespace {

// A run counts as failed when stopped at its time-out or with any nonzero exit status, including
// -1 for a tool that could not start.
bool failed(const DeviceLockCommandResult &result)
{
    return result.timedOut || result.exitStatus != 0;
}

// The output lower-cased, or absent when it is not valid UTF-8.
std::optional<QString> loweredText(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    // Any invalid byte sequence makes the whole output unreadable, instead of reading it with
    // replacement characters.
    if (decoder.hasError())
        return std::nullopt;
    return text.toLower();
}

struct PlistDeleter
{
    void operator()(void *node) const { plist_free(static_cast<plist_t>(node)); }
};
using PlistHandle = std::unique_ptr<void, PlistDeleter>;

// Preference files nest a few levels; the binary reader of libplist recurses once per level with
// no limit, so a deep list within the size cap would overflow the stack.
constexpr int maxPropertyListNesting = 100;

// Reads size bytes as one unsigned big-endian number, most significant first: bytes 01 02 give
// 258. Callers pass 1 to 8 bytes.
quint64 bigEndian(const uchar *bytes, int size)
{
    quint64 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Whether a binary property list ("bplist00") nests at most maxDepth containers deep, walking its
// object table without recursion. Anything the walk cannot follow counts as too deep.
bool binaryListNestsAtMost(const QByteArray &data, int maxDepth)
{
    constexpr qsizetype headerSize = 8;
    constexpr qsizetype trailerSize = 32;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const auto size = static_cast<quint64>(data.size());
    if (size < headerSize + trailerSize)
        return false;
    const uchar *trailer = bytes + size - trailerSize;
    // In the trailer, byte 6 is the width of each offset-table entry and byte 7 the width of each
    // object reference; three 8-byte fields then give the object count, the root object and the
    // offset table's start.
    const int offsetSize = trailer[6];
    const int refSize = trailer[7];
    const quint64 objectCount = bigEndian(trailer + 8, 8);
    const quint64 root = bigEndian(trailer + 16, 8);
    const quint64 tableStart = bigEndian(trailer + 24, 8);
    const quint64 tableEnd = size - trailerSize;
    // Rejects widths outside 1 to 8, a root past the object count, and an offset table too short
    // for objectCount entries; dividing instead of multiplying keeps the size test from
    // overflowing.
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || root >= objectCount || tableStart > tableEnd
        || objectCount > (tableEnd - tableStart) / quint64(offsetSize))
        return false;

    // Depth-first over (object, depth); a budget of visits also ends walks of shared or cyclic objects.
    constexpr quint64 maxVisits = 1'000'000;
    // Visits start at 1 for the root and grow by each container's children before they are pushed,
    // so the budget bounds the stack as well as the time.
    quint64 visits = 1;
    std::vector<std::pair<quint64, int>> pending { { root, 1 } };
    while (!pending.empty()) {
        const auto [object, depth] = pending.back();
        pending.pop_back();
        // The root is depth 1, so with a limit of 100 a chain of 101 nested objects fails, whether
        // the deepest is a container or a scalar.
        if (depth > maxDepth || object >= objectCount)
            return false;
        const quint64 offset = bigEndian(bytes + tableStart + object * quint64(offsetSize), offsetSize);
        if (offset < headerSize || offset >= tableStart)
            return false;
        const int type = bytes[offset] >> 4;
        // Scalars end their branch here; their own depth and index were already checked when
        // popped.
        if (type != 0xA && type != 0xC && type != 0xD)
            continue; // not a container
        quint64 count = bytes[offset] & 0xF;
        quint64 refs = offset + 1;
        // A count of 0xF means the real count follows as an integer object: a 20-entry container
        // is its marker, 0x10, 0x14, giving count 20 with refs moved two bytes on.
        if (count == 0xF) {
            // The count follows as an integer object: marker 0x1n, then 2^n bytes.
            if (refs >= tableStart || (bytes[refs] >> 4) != 0x1 || (bytes[refs] & 0xF) > 3)
                return false;
            const int countSize = 1 << (bytes[refs] & 0xF);
            if (refs + 1 + quint64(countSize) > tableStart)
                return false;
            count = bigEndian(bytes + refs + 1, countSize);
            refs += 1 + quint64(countSize);
        }
        // A dictionary holds all key references and then all value references, so 3 entries give 6
        // children.
        const quint64 children = type == 0xD ? 2 * count : count;
        // All references must fit between refs and the offset table; capping count first keeps 2 *
        // count from wrapping.
        if (count > tableStart || children > (tableStart - refs) / quint64(refSize))
            return false;
        visits += children;
        if (visits > maxVisits)
            return false;
        for (quint64 i = 0; i < children; ++i)
            pending.emplace_back(bigEndian(bytes + refs + i * quint64(refSize), refSize), depth + 1);
    }
    return true;
}

// A property list (XML or binary) whose top level is a dictionary, or nothing.
PlistHandle parseDictionary(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > maxPreferenceFileBytes)
        return nullptr;
    if (bytes.startsWith("bplist00") && !binaryListNestsAtMost(bytes, maxPropertyListNesting))
        return nullptr;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    PlistHandle handle(root);
    // A parse failure leaves root null; a list whose top is not a dictionary is freed by the
    // handle and gives nothing.
    if (!root || plist_get_node_type(root) != PLIST_DICT)
        return nullptr;
    return handle;
}

} // namespace

// Any active probe wins even beside unavailable ones: {active, unavailable} gives locked,
// {inactive, unavailable} gives unavailable, and an empty list, vacuously all inactive, gives
// unlocked.
DeviceLockStatus combineDeviceLockEvidence(std::initializer_list<DeviceLockEvidence> evidence)
{
    const auto is = [&](DeviceLockEvidence kind) { return [kind](DeviceLockEvidence e) { return e == kind; }; };
    if (std::any_of(evidence.begin(), evidence.end(), is(DeviceLockEvidence::active)))
        return DeviceLockStatus::locked;
    if (std::all_of(evidence.begin(), evidence.end(), is(DeviceLockEvidence::inactive)))
        return DeviceLockStatus::unlocked;
    return DeviceLockStatus::unavailable;
}

// The JSON must be an object holding an SPHardwareDataType array whose entries are all objects;
// only the first entry's status text is compared, case-insensitively.
DeviceLockEvidence parseActivationLockStatus(const DeviceLockCommandResult &result)
{
    if (failed(result))
        return DeviceLockEvidence::unavailable;
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(result.output, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return DeviceLockEvidence::unavailable;
    const QJsonValue hardware = document.object().value(QStringLiteral("SPHardwareDataType"));
    if (!hardware.isArray())
        return DeviceLockEvidence::unavailable;
    const QJsonArray entries = hardware.toArray();
    if (entries.isEmpty()
        || !std::all_of(entries.begin(), entries.end(), [](const QJsonValue &v) { return v.isObject(); }))
        return DeviceLockEvidence::unavailable;
    const QJsonValue status = entries.first().toObject().value(QStringLiteral("activation_lock_status"));
    if (!status.isString())
        return DeviceLockEvidence::unavailable;
    const QString lowered = status.toString().toLower();
    if (lowered == QLatin1String("activation_lock_enabled"))
        return DeviceLockEvidence::active;
    if (lowered == QLatin1String("activation_lock_disabled"))
        return DeviceLockEvidence::inactive;
    return DeviceLockEvidence::unavailable;
}

DeviceLockEvidence parseMDMEnrollment(const DeviceLockCommandResult &result)
{
    if (failed(result))
        return DeviceLockEvidence::unavailable;
    const auto text = loweredText(result.output);
    if (!text)
        return DeviceLockEvidence::unavailable;
    // Any spacing around the words and colon is allowed, so "MDM Enrollment: Yes" matches; the
    // word boundary stops "yes" matching inside a longer word.
    static const QRegularExpression enrolled(QStringLiteral(R"(mdm\s+enrollment\s*:\s*yes\b)"));
    static const QRegularExpression notEnrolled(QStringLiteral(R"(mdm\s+enrollment\s*:\s*no\b)"));
    if (enrolled.match(*text).hasMatch())
        return DeviceLockEvidence::active;
    if (notEnrolled.match(*text).hasMatch())
        return DeviceLockEvidence::inactive;
    return DeviceLockEvidence::unavailable;
}

DeviceLockEvidence parseConfigurationProfiles(const DeviceLockCommandResult &result)
{
    if (failed(result))
        return DeviceLockEvidence::unavailable;
    const auto text = loweredText(result.output);
    if (!text)
        return DeviceLockEvidence::unavailable;
    // "mdm" must stand alone, bounded by a dot, underscore, hyphen, space or the whole output's
    // start or end: "com.example.mdm.profile" matches, "admdm" does not.
    static const QRegularExpression managementWord(QStringLiteral(R"((^|[._\-\s])mdm([._\-\s]|$))"));
    static const QRegularExpression countLine(QStringLiteral(R"(there\s+are\s+\d+\s+.*configuration\s+profiles?)"));
    // Management signs are tested before the inactive ones, so one such profile among others
    // counts as active.
    if (text->contains(QLatin1String("hexnode")) || managementWord.match(*text).hasMatch())
        return DeviceLockEvidence::active;
    if (text->contains(QLatin1String("profileidentifier:"))
        || text->contains(QLatin1String("no configuration profiles")) || countLine.match(*text).hasMatch())
        return DeviceLockEvidence::inactive;
    return DeviceLockEvidence::unavailable;
}

DeviceLockEvidence readAppleAccountEvidence(const QByteArray &bytes)
{
    const PlistHandle root = parseDictionary(bytes);
    if (!root)
        return DeviceLockEvidence::unavailable;
    const plist_t accounts = plist_dict_get_item(root.get(), "Accounts");
    if (!accounts || plist_get_node_type(accounts) != PLIST_ARRAY)
        return DeviceLockEvidence::unavailable;
    return plist_array_get_size(accounts) > 0 ? DeviceLockEvidence::active : DeviceLockEvidence::inactive;
}

DeviceLockEvidence readFindMyEvidence(const QByteArray &bytes)
{
    const PlistHandle root = parseDictionary(bytes);
    if (!root)
        return DeviceLockEvidence::unavailable;
    const plist_t enabled = plist_dict_get_item(root.get(), "FMMEnabled");
    if (!enabled)
        return DeviceLockEvidence::unavailable;
    // Boolean, unsigned and real values count as on when nonzero, so true, 1 and 1.0 all give
    // active; a text or other type gives unavailable.
    bool on = false;
    switch (plist_get_node_type(enabled)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(enabled, &value);
        on = value != 0;
        break;
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(enabled, &value);
        on = value != 0;
        break;
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(enabled, &value);
        on = value != 0;
        break;
    }
    default:
        return DeviceLockEvidence::unavailable;
    }
    return on ? DeviceLockEvidence::active : DeviceLockEvidence::inactive;
}

} // namespace velmorant
