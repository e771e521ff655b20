/*
 * Records saves of the battery state as a journal of single JSON lines beside the state file, and
 * replays such a journal onto the state read from that file. entry turns the difference between
 * the last written state and the next one into a line. It compares the monitor field by field
 * through its field table and compares lists as a drop, set and add change, or it declines when
 * the save must rewrite the file. replay splits the journal at line breaks and checks the header
 * against the file's digest and active ids. It then applies the entries in order and falls back to
 * the last good prefix when one fails.
 */
#include "battery/BatteryStateJournal.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <map>
#include <tuple>
#include <type_traits>

namespace velmorant::BatteryStateJournal {

namespace {

const CodingOptions journalCoding { DateForm::iso8601 };

// A field added to the history needs a place here: in the entry below or among the rewrites.
static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(JsonFields<BatteryStoredState>::fields)>> == 7);

template <typename T> inline constexpr bool isList = false;
template <typename T> inline constexpr bool isList<std::vector<T>> = true;

[[noreturn]] void corrupted(const QString &description, const QString &path)
{
    throw DecodingError(DecodingError::Kind::dataCorrupted, description, path);
}

// Drop the front entries that are gone, change the ones that differ, add the rest. Any drop
// gives the same list back; the one chosen keeps a sliding window to one drop and one add.
template <typename T> QJsonObject listChange(const std::vector<T> &before, const std::vector<T> &after)
{
    // If the new front sits further into the old list, everything before it is dropped. With [A,
    // B, C] before and [B, C, D] after, B is found at 1, so drop is 1 and kept is 2. Both kept
    // entries match, and D is added, giving {"drop": 1, "add": [D]}. A new front that is not found
    // in the old list drops nothing.
    size_t dropped = 0;
    if (after.empty()) {
        dropped = before.size();
    } else if (!before.empty() && !(before.front() == after.front())) {
        const auto found = std::find(before.begin(), before.end(), after.front());
        if (found != before.end())
            dropped = size_t(found - before.begin());
    }
    size_t kept = before.size() - dropped;
    // For example, [A, B, C] becoming [A, B] would keep 3 entries in a list of 2, so the change
    // drops all three and adds both.
    if (after.size() < kept) {
        // Shorter at the back: written whole.
        dropped = before.size();
        kept = 0;
    }
    QJsonObject change;
    if (dropped > 0)
        change.insert(QLatin1String("drop"), qint64(dropped));
    QJsonObject changed;
    for (size_t i = 0; i < kept; ++i) {
        // "set" keys are indices counted after the drop, written as decimal text because JSON
        // object keys are strings.
        if (!(before[dropped + i] == after[i]))
            changed.insert(QString::number(i), JsonCoding<T>::encode(after[i], journalCoding));
    }
    if (!changed.isEmpty())
        change.insert(QLatin1String("set"), changed);
    if (after.size() > kept) {
        QJsonArray added;
        for (size_t i = kept; i < after.size(); ++i)
            added.append(JsonCoding<T>::encode(after[i], journalCoding));
        change.insert(QLatin1String("add"), added);
    }
    return change;
}

template <typename T> void applyListChange(std::vector<T> &values, const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        json::typeMismatch(QStringLiteral("a keyed object"), value, path);
    const QJsonObject change = value.toObject();
    const JsonReader in(change, journalCoding, path);
    // The steps run in the order listChange assumes: drop from the front, set by post-drop index,
    // then append. A set index that points among the added entries is therefore rejected.
    const qint64 dropped = in.optional<qint64>(u"drop").value_or(0);
    // A drop count outside 0...size marks the line as corrupt; it is not clamped.
    if (dropped < 0 || dropped > qint64(values.size()))
        corrupted(QStringLiteral("It drops more entries than the list holds."), in.pathOf(u"drop"));
    values.erase(values.begin(), values.begin() + dropped);
    if (const auto changed = in.optional<std::map<QString, T>>(u"set")) {
        // The map orders keys as text, so "10" comes before "2"; this does no harm because each
        // assignment stands alone.
        for (const auto &[index, entry] : *changed) {
            bool isIndex = false;
            const qulonglong at = index.toULongLong(&isIndex);
            if (!isIndex || at >= values.size())
                corrupted(QStringLiteral("It changes an entry the list does not hold."),
                    json::childPath(in.pathOf(u"set"), index));
            values[at] = entry;
        }
    }
    if (const auto added = in.optional<std::vector<T>>(u"add"))
        values.insert(values.end(), added->begin(), added->end());
}

template <typename Record, typename Member, typename Coding>
void fieldChange(
    QJsonObject &change, const Record &before, const Record &after, const JsonField<Record, Member, Coding> &field)
{
    static_assert(std::is_same_v<Coding, JsonCoding<typename OptionalValue<Member>::Type>>,
        "lists are changed entry by entry in their elements' own coding");
    const Member &old = before.*field.member;
    const Member &now = after.*field.member;
    // Equal fields are left out entirely, and applyFieldChange treats a missing key as unchanged.
    if (old == now)
        return;
    // Lists change entry by entry, optionals become their value or null, and other members are
    // written whole.
    if constexpr (isList<Member>)
        change.insert(field.name(), listChange(old, now));
    else if constexpr (isOptional<Member>)
        change.insert(field.name(), now ? Coding::encode(*now, journalCoding) : QJsonValue(QJsonValue::Null));
    else
        change.insert(field.name(), Coding::encode(now, journalCoding));
}

template <typename Record, typename Member, typename Coding>
void applyFieldChange(Record &record, const JsonReader &in, const JsonField<Record, Member, Coding> &field)
{
    if (!in.contains(field.name()))
        return;
    Member &member = record.*field.member;
    if constexpr (isList<Member>)
        applyListChange(member, in.object().value(field.name()), in.pathOf(field.name()));
    else if constexpr (isOptional<Member>)
        member = in.optional<typename OptionalValue<Member>::Type, Coding>(field.name());
    else
        member = in.required<Member, Coding>(field.name());
}

// Collects one key for each differing field; an empty object means the records are equal field by
// field.
template <FieldTable Record> QJsonObject recordChange(const Record &before, const Record &after)
{
    QJsonObject change;
    std::apply(
        [&](const auto &...fields) { (fieldChange(change, before, after, fields), ...); }, JsonFields<Record>::fields);
    return change;
}

template <FieldTable Record> void applyRecordChange(Record &record, const QJsonValue &value, const QString &path)
{
    if (!value.isObject())
        json::typeMismatch(QStringLiteral("a keyed object"), value, path);
    const QJsonObject change = value.toObject();
    const JsonReader in(change, journalCoding, path);
    std::apply([&](const auto &...fields) { (applyFieldChange(record, in, fields), ...); }, JsonFields<Record>::fields);
}

// The same check or monitor, in the same phase, on both sides (or none on either).
template <typename Record> bool sameRun(const std::optional<Record> &a, const std::optional<Record> &b)
{
    return a.has_value() == b.has_value() && (!a || (a->id == b->id && a->phase == b->phase));
}

bool rewrites(const BatteryStoredState &written, const BatteryStoredState &next)
{
    // Everything outside the active check and monitor, and any change in which of them runs or in
    // its phase, leads to a full rewrite, so the journal only follows progress within one run. The
    // whole history is compared, so a single new record forces a rewrite.
    return written.version != next.version || !sameRun(written.activeCheck, next.activeCheck)
        || !sameRun(written.activeMonitor, next.activeMonitor)
        || written.lastMonitorReportURL != next.lastMonitorReportURL
        || written.lastMonitorCompletedAt != next.lastMonitorCompletedAt
        || written.lastIncompleteMonitorReportURL != next.lastIncompleteMonitorReportURL
        || written.checkHistory != next.checkHistory;
}

QByteArray line(const QJsonObject &object)
{
    return serializeJson(object) + '\n';
}

// Applies one entry in place; on failure the state may hold part of it.
void apply(BatteryStoredState &state, const QJsonObject &entry)
{
    const JsonReader in(entry, journalCoding);
    if (in.contains(u"activeCheck")) {
        // The check is replaced whole, but only when it has the id of the check the state already
        // holds.
        BatteryCheckRecord check = in.required<BatteryCheckRecord>(u"activeCheck");
        if (!state.activeCheck || state.activeCheck->id != check.id)
            corrupted(QStringLiteral("It changes a check the history does not hold."), QStringLiteral("activeCheck"));
        state.activeCheck = std::move(check);
    }
    if (in.contains(u"activeMonitor")) {
        if (!state.activeMonitor)
            corrupted(
                QStringLiteral("It changes a monitor the history does not hold."), QStringLiteral("activeMonitor"));
        // The id is kept aside because the change may carry a new one, and a changed id counts as
        // corruption.
        const Uuid id = state.activeMonitor->id;
        applyRecordChange(
            *state.activeMonitor, entry.value(QLatin1String("activeMonitor")), QStringLiteral("activeMonitor"));
        if (state.activeMonitor->id != id)
            corrupted(QStringLiteral("It changes the monitor's id."), QStringLiteral("activeMonitor.id"));
    }
}

std::optional<QJsonObject> objectOf(QByteArrayView text)
{
    // Malformed text and well-formed JSON that is not an object both come back empty.
    try {
        const QJsonValue value = parseJson(text.toByteArray());
        if (value.isObject())
            return value.toObject();
    } catch (const DecodingError &) {
    }
    return std::nullopt;
}

struct Failure
{
    size_t entry;
    QString reason;
};

// Applies the entries before `end` (the header is line 0) until one fails.
std::optional<Failure> applyEntries(BatteryStoredState &state, const std::vector<QByteArrayView> &lines, size_t end)
{
    for (size_t i = 1; i < end; ++i) {
        const std::optional<QJsonObject> entry = objectOf(lines[i]);
        if (!entry)
            return Failure { i, QStringLiteral("entry %1 is not a JSON object").arg(i) };
        // The closing line written before a fold carries no change, so it is passed over.
        if (entry->contains(QLatin1String("foldedInto")))
            continue;
        try {
            apply(state, *entry);
        } catch (const DecodingError &error) {
            return Failure { i, QStringLiteral("entry %1 does not apply at %2").arg(i).arg(error.path()) };
        }
    }
    return std::nullopt;
}

template <typename Record> std::optional<Uuid> idOf(const std::optional<Record> &record)
{
    return record ? std::optional(record->id) : std::nullopt;
}

} // namespace

QByteArray digest(const QByteArray &stateBytes)
{
    // The thirty-two hash bytes as 64 lowercase hex characters, which the header and closing lines
    // store as text.
    return QCryptographicHash::hash(stateBytes, QCryptographicHash::Sha256).toHex();
}

QByteArray header(const QByteArray &stateDigest, const BatteryStoredState &state)
{
    // The ids of the active check and monitor let replay reject a journal that was written for
    // another run of either one.
    JsonWriter out(journalCoding);
    out.set(u"version", version);
    out.set(u"continues", QString::fromLatin1(stateDigest));
    out.set(u"activeCheck", idOf(state.activeCheck));
    out.set(u"activeMonitor", idOf(state.activeMonitor));
    return line(out.takeObject());
}

std::optional<QByteArray> entry(const BatteryStoredState &written, const BatteryStoredState &next)
{
    // Once this test passes, sameRun holds for both records, so whenever a side differs, both
    // sides hold a record for the dereferences below.
    if (rewrites(written, next))
        return std::nullopt;
    QJsonObject change;
    if (written.activeCheck != next.activeCheck)
        change.insert(QLatin1String("activeCheck"), encodeJsonValue(*next.activeCheck, journalCoding));
    if (written.activeMonitor != next.activeMonitor)
        change.insert(QLatin1String("activeMonitor"), recordChange(*written.activeMonitor, *next.activeMonitor));
    // An empty array tells the caller that nothing changed, which differs from nullopt, the answer
    // that asks for a rewrite.
    if (change.isEmpty())
        return QByteArray();
    return line(change);
}

QByteArray closing(const QByteArray &stateDigest)
{
    // The digest is of the bytes about to replace the file, so replay can recognize a journal that
    // has already been folded into them.
    return line(QJsonObject { { QLatin1String("foldedInto"), QString::fromLatin1(stateDigest) } });
}

Replay replay(BatteryStoredState state, const QByteArray &stateBytes, const QByteArray &journal)
{
    Replay result;
    result.state = std::move(state);
    // Only text up to the last line break counts. For H, a break, E1, a break and then a partial
    // E2, the last break is at 4, so wholeBytes is 5, tornTail is true and the lines are H and E1.
    // With no break at all there are no lines and so no header.
    result.wholeBytes = journal.lastIndexOf('\n') + 1;
    result.tornTail = result.wholeBytes < journal.size();
    std::vector<QByteArrayView> lines;
    for (qsizetype start = 0; start < result.wholeBytes;) {
        const qsizetype end = journal.indexOf('\n', start);
        lines.push_back(QByteArrayView(journal).sliced(start, end - start));
        start = end + 1;
    }
    // Returns a copy of the result so far, so its state holds whatever had been applied when
    // reading stopped.
    const auto unreadable = [&](QString reason) {
        result.outcome = Replay::Outcome::unreadable;
        result.reason = std::move(reason);
        return result;
    };

    const std::optional<QJsonObject> head = lines.empty() ? std::nullopt : objectOf(lines.front());
    if (!head)
        return unreadable(QStringLiteral("it has no header"));
    const JsonReader in(*head, journalCoding);
    std::optional<int> journalVersion;
    std::optional<QString> continues;
    std::optional<Uuid> check;
    std::optional<Uuid> monitor;
    try {
        journalVersion = in.required<int>(u"version");
        continues = in.optional<QString>(u"continues");
        check = in.optional<Uuid>(u"activeCheck");
        monitor = in.optional<Uuid>(u"activeMonitor");
    } catch (const DecodingError &error) {
        return unreadable(QStringLiteral("its header does not read at %1").arg(error.path()));
    }
    if (*journalVersion != version)
        return unreadable(QStringLiteral("it is of version %1, which this version does not read").arg(*journalVersion));
    const QString stateDigest = QString::fromLatin1(digest(stateBytes));
    // A journal that names another file may be this file's own predecessor. When its last line
    // says it was folded into bytes with this digest, its changes are already in the state.
    if (continues != stateDigest) {
        const auto last = lines.size() > 1 ? objectOf(lines.back()) : std::nullopt;
        if (last && last->value(QLatin1String("foldedInto")).toString() == stateDigest) {
            result.outcome = Replay::Outcome::folded;
            return result;
        }
        return unreadable(QStringLiteral("it does not continue the history beside it"));
    }
    // The state's active ids must match the header's, absence included, or the entries would land
    // on the wrong run.
    if (monitor != idOf(result.state.activeMonitor))
        return unreadable(QStringLiteral("it belongs to another monitor session"));
    if (check != idOf(result.state.activeCheck))
        return unreadable(QStringLiteral("it belongs to another health check"));

    // Entries change only the active check and monitor. They are applied in place; should one
    // fail, those two go back to the file's and the entries before it are applied again.
    const std::optional<BatteryCheckRecord> fileCheck = result.state.activeCheck;
    const std::optional<BatteryMonitorSession> fileMonitor = result.state.activeMonitor;
    if (const std::optional<Failure> failure = applyEntries(result.state, lines, lines.size())) {
        result.state.activeCheck = fileCheck;
        result.state.activeMonitor = fileMonitor;
        // applyEntries stops before failure->entry, the index of the failed line counted with the
        // header as 0.
        applyEntries(result.state, lines, failure->entry);
        return unreadable(failure->reason);
    }
    return result;
}

} // namespace velmorant::BatteryStateJournal
