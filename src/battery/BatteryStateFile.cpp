#include "battery/BatteryStateFile.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <vector>

namespace velmorant {

namespace {

// Pretty JSON in QJsonDocument's indented form: four spaces a level, "key": value, members
// separated by ",\n", an empty container as its brackets around a line break.
class PrettyWriter
{
public:
    QByteArray text;

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Keys must come in sorted order; they are plain ASCII here.
    void key(const char *name)
    {
        member();
        text += '"';
        text += name;
        text += "\": ";
    }
    // The next array element.
    void element() { member(); }
    // Members written earlier by a writer at the same depth.
    void members(const QByteArray &written)
    {
        text += written;
        m_hasMembers.back() = !written.isEmpty();
    }

    void string(const QString &value);
    void number(double value)
    {
        if (std::isfinite(value))
            text += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        else
            text += "null";
    }
    void boolean(bool value) { text += value ? "true" : "false"; }
    void date(Date value);

private:
    void open(char bracket)
    {
        text += bracket;
        text += '\n';
        m_hasMembers.push_back(false);
    }
    void close(char bracket)
    {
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
        if (QChar::isHighSurrogate(unit) && source != end && QChar::isLowSurrogate(*source)) {
            codePoint = QChar::surrogateToUcs4(unit, *source++);
        } else if (QChar::isSurrogate(unit)) {
            // A lone surrogate has no UTF-8 form: written as an escape.
            text += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4)
                text += hexDigit((unit >> shift) & 0xf);
            continue;
        }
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
    if (!(seconds >= lowest && seconds <= highest)) {
        string(iso8601::format(value));
        return;
    }
    const auto whole = static_cast<long long>(seconds);
    long long days = whole / 86400;
    long long secondOfDay = whole % 86400;
    if (secondOfDay < 0) {
        secondOfDay += 86400;
        --days;
    }
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = int(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "\"%04lld-%02d-%02dT%02lld:%02lld:%02lldZ\"", year, month, day,
        secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    text += buffer;
}

template <typename T> void optionalNumber(PrettyWriter &out, const char *name, const std::optional<T> &value)
{
    if (value) {
        out.key(name);
        out.number(double(*value));
    }
}

void optionalDate(PrettyWriter &out, const char *name, const std::optional<Date> &value)
{
    if (value) {
        out.key(name);
        out.date(*value);
    }
}

void optionalString(PrettyWriter &out, const char *name, const std::optional<QString> &value)
{
    if (value) {
        out.key(name);
        out.string(*value);
    }
}

template <typename Strings> void strings(PrettyWriter &out, const char *name, const Strings &values)
{
    out.key(name);
    out.beginArray();
    for (const QString &value : values) {
        out.element();
        out.string(value);
    }
    out.endArray();
}

void write(PrettyWriter &out, const BatteryHealthReading &reading)
{
    out.beginObject();
    out.key("capturedAt");
    out.date(reading.capturedAt);
    optionalNumber(out, "designCapacity", reading.designCapacity);
    optionalString(out, "healthCondition", reading.healthCondition);
    optionalNumber(out, "healthPercent", reading.healthPercent);
    optionalNumber(out, "nominalCapacity", reading.nominalCapacity);
    out.endObject();
}

void write(PrettyWriter &out, const BatteryCheckRecord &check)
{
    out.beginObject();
    optionalDate(out, "completedAt", check.completedAt);
    out.key("createdAt");
    out.date(check.createdAt);
    strings(out, "deliveredMilestones", check.deliveredMilestones);
    if (check.endingHealth) {
        out.key("endingHealth");
        write(out, *check.endingHealth);
    }
    out.key("id");
    out.string(check.id.toString());
    strings(out, "interruptionNotes", check.interruptionNotes);
    if (check.pausedFromPhase) {
        out.key("pausedFromPhase");
        out.string(enumText(*check.pausedFromPhase));
    }
    out.key("phase");
    out.string(enumText(check.phase));
    out.key("phaseStartedAt");
    out.date(check.phaseStartedAt);
    optionalDate(out, "quotaConsumedAt", check.quotaConsumedAt);
    optionalDate(out, "startedAt", check.startedAt);
    if (check.startingHealth) {
        out.key("startingHealth");
        write(out, *check.startingHealth);
    }
    out.endObject();
}

void write(PrettyWriter &out, const BatteryMonitorSession &monitor)
{
    out.beginObject();
    optionalDate(out, "completedAt", monitor.completedAt);
    out.key("createdAt");
    out.date(monitor.createdAt);
    strings(out, "deliveredMilestones", monitor.deliveredMilestones);
    out.key("events");
    out.beginArray();
    for (const auto &event : monitor.events) {
        out.element();
        out.beginObject();
        out.key("capturedAt");
        out.date(event.capturedAt);
        out.key("detail");
        out.string(event.detail);
        out.key("kind");
        out.string(enumText(event.kind));
        out.endObject();
    }
    out.endArray();
    optionalString(out, "failureMessage", monitor.failureMessage);
    out.key("foregroundActivity");
    out.beginArray();
    for (const auto &activity : monitor.foregroundActivity) {
        out.element();
        out.beginObject();
        out.key("applicationName");
        out.string(activity.applicationName);
        out.key("sampledActiveSeconds");
        out.number(activity.sampledActiveSeconds);
        out.endObject();
    }
    out.endArray();
    out.key("id");
    out.string(monitor.id.toString());
    optionalNumber(out, "initialChargePercent", monitor.initialChargePercent);
    out.key("phase");
    out.string(enumText(monitor.phase));
    out.key("powerInterruptions");
    out.beginArray();
    for (const auto &interruption : monitor.powerInterruptions) {
        out.element();
        out.beginObject();
        out.key("connectedAt");
        out.date(interruption.connectedAt);
        optionalDate(out, "disconnectedAt", interruption.disconnectedAt);
        out.endObject();
    }
    out.endArray();
    out.key("samples");
    out.beginArray();
    for (const auto &sample : monitor.samples) {
        out.element();
        out.beginObject();
        out.key("capturedAt");
        out.date(sample.capturedAt);
        out.key("chargePercent");
        out.number(sample.chargePercent);
        out.key("isPowerConnected");
        out.boolean(sample.isPowerConnected);
        optionalNumber(out, "nominalCapacity", sample.nominalCapacity);
        optionalNumber(out, "temperatureCelsius", sample.temperatureCelsius);
        out.endObject();
    }
    out.endArray();
    optionalDate(out, "startedAt", monitor.startedAt);
    out.endObject();
}

void optionalLocation(PrettyWriter &out, const char *name, const std::optional<QUrl> &location)
{
    if (location) {
        out.key(name);
        out.string(location->toString(QUrl::FullyEncoded));
    }
}

} // namespace

QByteArray batteryStateFileText(const BatteryStoredState &state, CheckHistoryText *reuse)
{
    PrettyWriter out;
    out.text.reserve(4096 + qsizetype(state.checkHistory.size()) * 1536
        + (state.activeMonitor ? qsizetype(state.activeMonitor->samples.size()) * 256 : 0));
    out.beginObject();
    if (state.activeCheck) {
        out.key("activeCheck");
        write(out, *state.activeCheck);
    }
    if (state.activeMonitor) {
        out.key("activeMonitor");
        write(out, *state.activeMonitor);
    }
    out.key("checkHistory");
    out.beginArray();
    if (reuse && reuse->valid && reuse->checks == state.checkHistory) {
        out.members(reuse->text);
    } else {
        const qsizetype start = out.text.size();
        for (const auto &check : state.checkHistory) {
            out.element();
            write(out, check);
        }
        if (reuse) {
            reuse->valid = true;
            reuse->checks = state.checkHistory;
            reuse->text = out.text.mid(start);
        }
    }
    out.endArray();
    optionalLocation(out, "lastIncompleteMonitorReportURL", state.lastIncompleteMonitorReportURL);
    optionalDate(out, "lastMonitorCompletedAt", state.lastMonitorCompletedAt);
    optionalLocation(out, "lastMonitorReportURL", state.lastMonitorReportURL);
    out.key("version");
    out.number(state.version);
    out.endObject();
    out.text += '\n';
    return out.text;
}

} // namespace velmorant
