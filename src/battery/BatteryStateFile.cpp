/*
 * Renders the stored battery state as indented JSON text by walking each record's field table and
 * appending straight to one byte buffer. PrettyWriter keeps a stack that records whether each open
 * object or array already holds a member, and that flag decides commas, line breaks and
 * indentation. The write overloads map each value type onto one of PrettyWriter's primitives, and
 * records recurse through writeMember. The check history goes through writeCheckHistory, which can
 * paste the text kept from an earlier call when the history is unchanged.
 */
#include "battery/BatteryStateFile.h"

#include <QLocale>

#include <cmath>
#include <concepts>
#include <cstdio>
#include <vector>

namespace velmorant {

namespace {

// Pretty JSON in QJsonDocument's indented form: four spaces a level, "key": value, members
// separated by ",\n", an empty container as its brackets around a line break.
class PrettyWriter
{
public:
    // The output so far; writeCheckHistory slices it to keep the history's text.
    QByteArray text;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Keys must come in sorted order; they are plain ASCII here.
    void key(std::u16string_view name)
    {
        // member() writes the separator and indentation first, so keys and array elements follow
        // one comma rule; each UTF-16 unit is narrowed to a single byte.
        member();
        text += '"';
        for (const char16_t unit : name)
            text += char(unit);
        text += "\": ";
    }
    // The next array element.
    void element() { member(); }
    // Members written earlier by a writer at the same depth.
    void members(const QByteArray &written)
    {
        // Pasted text already carries its own indentation and commas. The flag is set from it so
        // that a later member gets its comma and the close gets its line break, while empty text
        // leaves the container looking empty.
        text += written;
        m_hasMembers.back() = !written.isEmpty();
    }

    void string(const QString &value);
    void number(double value)
    {
        // NaN and infinities have no JSON form, so they become null; finite values use the
        // shortest text that reads back as the same double.
        if (std::isfinite(value))
            text += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        else
            text += "null";
    }
    void integer(qint64 value) { text += QByteArray::number(value); }
    void boolean(bool value) { text += value ? "true" : "false"; }
    void null() { text += "null"; }
    void date(Date value);

private:
    void open(char bracket)
    {
        text += bracket;
        text += '\n';
        // Each open container pushes one flag, so the stack's size is the current depth used for
        // indentation.
        m_hasMembers.push_back(false);
    }
    void close(char bracket)
    {
        // Only a container that received a member needs the line break before its bracket. The pop
        // comes before the indent, so the bracket lines up with the outer depth: keys a=1 and b=2
        // give "{", then four spaces, "a": 1 and a comma, then four spaces, "b": 2, then "}".
        if (m_hasMembers.back())
            text += '\n';
        m_hasMembers.pop_back();
        indent();
        text += bracket;
    }
    void member()
    {
        if (m_hasMembers.back())
            text += ",\n";
        m_hasMembers.back() = true;
        indent();
    }
    void indent() { text.append(qsizetype(4 * m_hasMembers.size()), ' '); }

    std::vector<bool> m_hasMembers;
};

char hexDigit(unsigned value)
{
    // Maps 0...15 to a lowercase hex digit; 11 gives 'b'.
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

void PrettyWriter::string(const QString &value)
{
    text += '"';
    const char16_t *source = reinterpret_cast<const char16_t *>(value.constData());
    const char16_t *const end = source + value.size();
    while (source != end) {
        const char16_t unit = *source++;
        if (unit < 0x80) {
            if (unit >= 0x20 && unit != '"' && unit != '\\') {
                text += char(unit);
                continue;
            }
            text += '\\';
            switch (unit) {
            case '"':
                text += '"';
                break;
            case '\\':
                text += '\\';
                break;
            case '\b':
                text += 'b';
                break;
            case '\f':
                text += 'f';
                break;
            case '\n':
                text += 'n';
                break;
            case '\r':
                text += 'r';
                break;
            case '\t':
                text += 't';
                break;
            default:
                text += "u00";
                text += hexDigit(unit >> 4);
                text += hexDigit(unit & 0xf);
            }
            continue;
        }
        char32_t codePoint = unit;
        // A high surrogate followed by a low one forms a single code point above 0xFFFF and
        // consumes both units.
        if (QChar::isHighSurrogate(unit) && source != end && QChar::isLowSurrogate(*source)) {
            codePoint = QChar::surrogateToUcs4(unit, *source++);
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate has no UTF-8 form: written as an escape.
            text += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                text += hexDigit((unit >> shift) & 0xf);
            continue;
        }
        // Writes the UTF-8 lead byte and the middle continuation bytes by range; all three forms
        // share the final continuation byte below. U+00E9 gives 0xc3 then 0xa9.
        if (codePoint < 0x800) {
            text += char(0xc0 | (codePoint >> 6));
        } else if (codePoint < 0x10000) {
            text += char(0xe0 | (codePoint >> 12));
            text += char(0x80 | ((codePoint >> 6) & 0x3f));
        } else {
            text += char(0xf0 | (codePoint >> 18));
            text += char(0x80 | ((codePoint >> 12) & 0x3f));
            text += char(0x80 | ((codePoint >> 6) & 0x3f));
        }
        text += char(0x80 | (codePoint & 0x3f));
    }
    text += '"';
}

// Whole seconds in UTC, "2026-03-01T09:30:00Z", as iso8601::format writes them.
void PrettyWriter::date(Date value)
{
    const double seconds = std::floor(value.unixSeconds());
    // Days to civil date (proleptic Gregorian), for the years a four-digit stamp can hold.
    constexpr double lowest = -62135596800.0; // 0001-01-01
    constexpr double highest = 253402300799.0; // 9999-12-31T23:59:59
    // Years outside four digits go to the common formatter; the negated test also sends NaN there,
    // because every comparison with NaN is false.
    if (!(seconds >= lowest && seconds <= highest)) {
        string(iso8601::format(value));
        return;
    }
    const auto whole = static_cast<long long>(seconds);
    long long days = whole / 86400;
    long long secondOfDay = whole % 86400;
    // Division truncates toward zero, so a negative remainder is moved into the previous day: -1 s
    // gives day -1 at 86399 s, which is 23:59:59.
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    // Counts days from 0000-03-01, so the leap day falls at the end of each year, and splits them
    // into 400-year eras of 146097 days. Zero seconds gives days 719468, era 4, dayOfEra 135080,
    // yearOfEra 369, dayOfYear 306 and monthIndex 10, which is 1 January 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // monthIndex counts from March, so 10 and 11 are January and February, and both belong to the
    // next civil year.
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char buffer[32];
    // The quotes are part of the format because the date is written as a JSON string.
    std::snprintf(buffer, sizeof buffer, "\"%04lld-%02d-%02dT%02lld:%02lld:%02lldZ\"", year, month, day,
        secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    text += buffer;
}

// Values and records in the same text as their JSON coding; records through their field tables.
void write(PrettyWriter &out, Date value)
{
    out.date(value);
}
void write(PrettyWriter &out, bool value)
{
    out.boolean(value);
}
void write(PrettyWriter &out, double value)
{
    out.number(value);
}
// Covers the integer types. bool is integral too, but it takes the exact non-template overload
// above, so it prints as true or false.
template <std::integral I> void write(PrettyWriter &out, I value)
{
    out.integer(value);
}
void write(PrettyWriter &out, const QString &value)
{
    out.string(value);
}
void write(PrettyWriter &out, const Uuid &value)
{
    out.string(value.toString());
}
void write(PrettyWriter &out, const QUrl &value)
{
    out.string(value.toString(QUrl::FullyEncoded));
}
template <TextEnum E> void write(PrettyWriter &out, E value)
{
    out.string(enumText(value));
}

template <typename Values> void writeArray(PrettyWriter &out, const Values &values)
{
    out.beginArray();
    for (const auto &value : values) {
        out.element();
        write(out, value);
    }
    out.endArray();
}
template <typename T> void write(PrettyWriter &out, const std::vector<T> &values)
{
    writeArray(out, values);
}
template <typename T> void write(PrettyWriter &out, const SharedVector<T> &values)
{
    writeArray(out, values.vector());
}
template <typename T> void write(PrettyWriter &out, const std::set<T> &values)
{
    writeArray(out, values);
}

template <typename Record, typename Member, typename Coding>
void writeMember(PrettyWriter &out, const Record &record, const JsonField<Record, Member, Coding> &field)
{
    // This writer reproduces only a value type's default coding, so a field with a coding of its
    // own fails to compile here instead of writing different text.
    static_assert(std::is_same_v<Coding, JsonCoding<typename OptionalValue<Member>::Type>>,
        "written here as the value type's own coding writes it");
    const Member &value = record.*field.member;
    // An absent optional is left out, unless its field is marked nullable, in which case an
    // explicit null is written.
    if constexpr (isOptional<Member>) {
        if (value) {
            out.key(field.key);
            write(out, *value);
        } else if (field.rule == FieldRule::nullable) {
            out.key(field.key);
            out.null();
        }
    } else {
        out.key(field.key);
        write(out, value);
    }
}

template <FieldTable Record> void write(PrettyWriter &out, const Record &record)
{
    out.beginObject();
    forEachFieldInKeyOrder<Record>([&](const auto &field) { writeMember(out, record, field); });
    out.endObject();
}

void writeCheckHistory(PrettyWriter &out, const SharedVector<BatteryCheckRecord> &checks, CheckHistoryText *reuse)
{
    out.beginArray();
    // The kept text is reused only while it was made for an equal history. It includes the
    // elements' indentation, which stays right because the history always sits at the same depth
    // inside the top object.
    if (reuse && reuse->valid && reuse->checks == checks) {
        out.members(reuse->text);
    } else {
        const qsizetype start = out.text.size();
        for (const auto &check : checks) {
            out.element();
            write(out, check);
        }
        if (reuse) {
            reuse->valid = true;
            reuse->checks = checks;
            // Keeps only the elements, from the first one's indentation to the end of the last
            // one, without the array's brackets.
            reuse->text = out.text.mid(start);
        }
    }
    out.endArray();
}

} // namespace

QByteArray batteryStateFileText(const BatteryStoredState &state, CheckHistoryText *reuse)
{
    PrettyWriter out;
    // Only a capacity guess to avoid regrowing: a base size plus about 1.5 KB for each check and
    // 256 bytes for each monitor sample.
    out.text.reserve(4096 + qsizetype(state.checkHistory.size()) * 1536
        + (state.activeMonitor ? qsizetype(state.activeMonitor->samples.size()) * 256 : 0));
    out.beginObject();
    forEachFieldInKeyOrder<BatteryStoredState>([&](const auto &field) {
        // The check history is picked out by its type and routed through the reusable text; every
        // other field goes through writeMember.
        if constexpr (std::is_same_v<typename std::remove_cvref_t<decltype(field)>::MemberType,
                          SharedVector<BatteryCheckRecord>>) {
            out.key(field.key);
            writeCheckHistory(out, state.*field.member, reuse);
        } else {
            writeMember(out, state, field);
        }
    });
    out.endObject();
    out.text += '\n';
    return out.text;
}

} // namespace velmorant
