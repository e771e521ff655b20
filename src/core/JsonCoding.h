/*
 * Converts records and plain values to Qt JSON values and back. Each value kind has a JsonCoding
 * specialisation with static encode and decode. A record's toJson fills a JsonWriter, which
 * becomes an object. Decoding passes that object to fromJson through a JsonReader, whose required,
 * optional and lenient calls send each key to its value type's coding. Every decode carries a path
 * string that grows with each key and array index, so a DecodingError names where it failed. The
 * options are held by reference all the way down, so they must outlive any reader or writer using
 * them.
 */
#pragma once

// Strict JSON coding of records.
//
// A record opts in with two free functions found by argument-dependent lookup:
//   void toJson(JsonWriter &out, const Record &value);
//   void fromJson(const JsonReader &in, Record &out);
// Rules: a required key that is missing, null or of the wrong type fails the record
// (and so every record holding it); optional keys may be missing or null and are
// left out when absent; unknown keys are ignored; an unknown enumeration text fails.

#include "core/Date.h"
#include "core/DecodingError.h"
#include "core/EnumText.h"
#include "core/SharedVector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrl>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmorant {

// Passed by reference into every nested encode and decode, so one choice of date form holds for a
// whole document.
struct CodingOptions
{
    DateForm dateForm = DateForm::secondsSinceReferenceDate;
};

// No definition for the general case: a type that matches no specialisation fails to compile where
// it is coded.
template <typename T, typename = void> struct JsonCoding;

namespace json {
QString childPath(const QString &path, QStringView key);
QString indexPath(const QString &path, qsizetype index);
QString typeName(const QJsonValue &value);
// Declared noreturn, so a decode body continues past its guard only when the JSON type matched.
[[noreturn]] void typeMismatch(const QString &expected, const QJsonValue &found, const QString &path);
} // namespace json

// A read-only view of one JSON object during fromJson. It refers to the object and options without
// owning them, so it must not outlive either; record decoding builds it as a temporary for the
// length of one fromJson call.
class JsonReader
{
public:
    JsonReader(const QJsonObject &object, const CodingOptions &options, QString path = {})
        : m_object(object)
        , m_options(options)
        , m_path(std::move(path))
    {
    }

    // Coding: a JsonCoding-shaped type with static encode/decode; the value type's own by default.
    template <typename T, typename Coding = JsonCoding<T>> T required(QStringView key) const
    {
        const auto it = m_object.constFind(key);
        // A missing key and a null value are different failures, keyNotFound and valueNotFound.
        // Both are reported at the child path, not at the record's own path.
        if (it == m_object.constEnd())
            throw DecodingError(DecodingError::Kind::keyNotFound,
                QStringLiteral("No value associated with key \"%1\".").arg(key), json::childPath(m_path, key));
        if (it->isNull())
            throw DecodingError(DecodingError::Kind::valueNotFound,
                QStringLiteral("Expected a value for key \"%1\" but found null.").arg(key),
                json::childPath(m_path, key));
        // Errors from nested values pass through unchanged and keep their own, deeper path.
        return Coding::decode(*it, m_options, json::childPath(m_path, key));
    }

    template <typename T, typename Coding = JsonCoding<T>> std::optional<T> optional(QStringView key) const
    {
        const auto it = m_object.constFind(key);
        // A missing key and null both read as absent. A present value of the wrong type still
        // throws from decode.
        if (it == m_object.constEnd() || it->isNull())
            return std::nullopt;
        return Coding::decode(*it, m_options, json::childPath(m_path, key));
    }

    // For records with lenient rules: a value that fails to decode reads as absent.
    template <typename T, typename Coding = JsonCoding<T>> std::optional<T> lenient(QStringView key) const
    {
        // Only DecodingError is caught. A wrong type, an unknown enumeration text or a number out
        // of range inside the value all read as nullopt, while any other exception still escapes.
        try {
            return optional<T, Coding>(key);
        } catch (const DecodingError &) {
            return std::nullopt;
        }
    }

    bool contains(QStringView key) const { return m_object.contains(key); }
    // Unlike contains, which is true for a key holding null, this is false for null.
    bool hasValue(QStringView key) const
    {
        const auto it = m_object.constFind(key);
        return it != m_object.constEnd() && !it->isNull();
    }
    const QJsonObject &object() const { return m_object; }
    const CodingOptions &options() const { return m_options; }
    const QString &path() const { return m_path; }
    QString pathOf(QStringView key) const { return json::childPath(m_path, key); }

private:
    // Both references must stay valid for as long as the reader is used.
    const QJsonObject &m_object;
    const CodingOptions &m_options;
    QString m_path;
};

// Collects one object for toJson. takeObject moves the object out, so call it once, after every
// key is set.
class JsonWriter
{
public:
    explicit JsonWriter(const CodingOptions &options)
        : m_options(options)
    {
    }

    template <typename T> void set(QStringView key, const T &value)
    {
        // QJsonObject::insert replaces an existing key, so when a key is set twice the last value
        // wins.
        m_object.insert(key, JsonCoding<T>::encode(value, m_options));
    }

    // Absent optionals are left out.
    template <typename T> void set(QStringView key, const std::optional<T> &value)
    {
        // For std::optional arguments, overload ordering picks this overload over the general one,
        // so an optional is never passed whole to JsonCoding.
        if (value)
            set(key, *value);
    }

    // Absent optionals are written as null.
    template <typename T> void setNullable(QStringView key, const std::optional<T> &value)
    {
        // The absent case writes an explicit null. The reader's optional treats null the same as a
        // missing key, so both forms read back as absent.
        m_object.insert(key, value ? JsonCoding<T>::encode(*value, m_options) : QJsonValue(QJsonValue::Null));
    }

    // Skips JsonCoding, for values that were already encoded, possibly with a coding other than
    // the type's own.
    void setRaw(QStringView key, const QJsonValue &value) { m_object.insert(key, value); }

    const CodingOptions &options() const { return m_options; }
    const QJsonObject &object() const { return m_object; }
    QJsonObject takeObject() { return std::move(m_object); }

private:
    const CodingOptions &m_options;
    QJsonObject m_object;
};

// Records: anything with toJson/fromJson free functions.
template <typename T>
concept JsonRecord = requires(JsonWriter &writer, const JsonReader &reader, const T &value, T &out) {
    // The concept needs both functions. A type with only toJson fails it and must take
    // JsonEncoding explicitly instead.
    toJson(writer, value);
    fromJson(reader, out);
};

// Encoding alone, for records that are only ever sent: `struct JsonCoding<R> : JsonEncoding<R> {};`.
template <typename T> struct JsonEncoding
{
    static QJsonValue encode(const T &value, const CodingOptions &options)
    {
        // The nested writer shares the caller's options, and the result is always an object.
        JsonWriter writer(options);
        toJson(writer, value);
        return writer.takeObject();
    }
};

// Chosen for every type that satisfies JsonRecord. The encode half comes from JsonEncoding.
template <JsonRecord T> struct JsonCoding<T> : JsonEncoding<T>
{

    static T decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
    {
        // An array or scalar fails here at the record's own path, before fromJson runs.
        if (!value.isObject())
            json::typeMismatch(QStringLiteral("a keyed object"), value, path);
        const QJsonObject object = value.toObject();
        // T must be default-constructible. Members that fromJson leaves alone keep their default
        // values.
        T out {};
        // The reader refers to the local object, which lives until fromJson returns.
        fromJson(JsonReader(object, options, path), out);
        return out;
    }
};

template <TextEnum E> struct JsonCoding<E>
{
    static QJsonValue encode(E value, const CodingOptions &) { return enumText(value); }
    static E decode(const QJsonValue &value, const CodingOptions &, const QString &path)
    {
        if (!value.isString())
            json::typeMismatch(QStringLiteral("a text"), value, path);
        // Recognition is up to enumFromText. A string it rejects fails as dataCorrupted, not as a
        // type mismatch.
        if (auto parsed = enumFromText<E>(value.toString()))
            return *parsed;
        throw DecodingError(DecodingError::Kind::dataCorrupted,
            QStringLiteral("Cannot initialize from invalid value %1").arg(value.toString()), path);
    }
};

template <> struct JsonCoding<bool>
{
    static QJsonValue encode(bool value, const CodingOptions &) { return value; }
    static bool decode(const QJsonValue &value, const CodingOptions &, const QString &path)
    {
        // Only JSON true or false pass. The number 1 and the text "true" are both type mismatches.
        if (!value.isBool())
            json::typeMismatch(QStringLiteral("a Boolean"), value, path);
        return value.toBool();
    }
};

// Whole numbers are written exactly within the signed 64-bit range; an unsigned value above it
// is written as the largest double not above it. Reading accepts a whole number within the type's
// range, whether the text was an integer or a double.
template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct JsonCoding<I>
{
    static QJsonValue encode(I value, const CodingOptions &)
    {
        // Every signed value, and unsigned values up to 2^63 − 1, are written exactly as 64-bit
        // integers.
        if (std::in_range<qint64>(value))
            return static_cast<qint64>(value);
        double number = static_cast<double>(value);
        // Converting to double rounds to the nearest value, which may be above the original. For
        // 2^64 − 1 the result is exactly 2^64, so nextafter steps down to 2^64 − 2048. For 2^63 +
        // 1025 it rounds up to 2^63 + 2048, which is larger than the value, so it becomes 2^63.
        if (number >= 0x1p64 || static_cast<quint64>(number) > static_cast<quint64>(value))
            number = std::nextafter(number, 0.0);
        return number;
    }
    static I decode(const QJsonValue &value, const CodingOptions &, const QString &path)
    {
        // Any JSON number passes this check. Whether it is whole and in range is tested below.
        if (!value.isDouble())
            json::typeMismatch(QStringLiteral("a whole number"), value, path);
        const double number = value.toDouble();
        constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
        // toInteger returns its default when the double is not a whole number that fits in qint64,
        // so the minimum serves as a marker for that case.
        const qint64 whole = value.toInteger(notWhole);
        // The marker is also a real value, −2^63, so the raw double is compared as well and −2^63
        // is still accepted. Then in_range rejects, for example, 300 for a quint8 or −1 for any
        // unsigned type.
        if (whole != notWhole || number == static_cast<double>(notWhole)) {
            if (std::in_range<I>(whole))
                return static_cast<I>(whole);
        } else if constexpr (std::is_unsigned_v<I> && sizeof(I) == sizeof(quint64)) {
            // 2^63 <= number < 2^64
            if (std::trunc(number) == number && number >= 0x1p63 && number < 0x1p64)
                return static_cast<I>(number);
        }
        // Reached for fractions such as 1.5, for whole numbers outside I's range, and for anything
        // at or above 2^64.
        throw DecodingError(
            DecodingError::Kind::dataCorrupted, QStringLiteral("Number %1 does not fit.").arg(number), path);
    }
};

template <> struct JsonCoding<double>
{
    static QJsonValue encode(double value, const CodingOptions &) { return value; }
    static double decode(const QJsonValue &value, const CodingOptions &, const QString &path)
    {
        // Any JSON number is accepted, whole or not.
        if (!value.isDouble())
            json::typeMismatch(QStringLiteral("a number"), value, path);
        return value.toDouble();
    }
};

template <> struct JsonCoding<QString>
{
    static QJsonValue encode(const QString &value, const CodingOptions &) { return value; }
    static QString decode(const QJsonValue &value, const CodingOptions &, const QString &path)
    {
        if (!value.isString())
            json::typeMismatch(QStringLiteral("a text"), value, path);
        return value.toString();
    }
};

template <> struct JsonCoding<Date>
{
    static QJsonValue encode(Date value, const CodingOptions &options);
    static Date decode(const QJsonValue &value, const CodingOptions &options, const QString &path);
};

// Links are texts; one that does not parse as an absolute or relative reference fails.
template <> struct JsonCoding<QUrl>
{
    static QJsonValue encode(const QUrl &value, const CodingOptions &) { return value.toString(QUrl::FullyEncoded); }
    static QUrl decode(const QJsonValue &value, const CodingOptions &options, const QString &path);
};

template <> struct JsonCoding<QJsonValue>
{
    static QJsonValue encode(const QJsonValue &value, const CodingOptions &) { return value; }
    // Values pass through untouched. Null reaches this point only as a map value; the reader and
    // the array coding reject or drop null before calling here.
    static QJsonValue decode(const QJsonValue &value, const CodingOptions &, const QString &) { return value; }
};

template <typename T> struct JsonCoding<std::vector<T>>
{
    static QJsonValue encode(const std::vector<T> &values, const CodingOptions &options)
    {
        QJsonArray array;
        for (const auto &value : values)
            array.append(JsonCoding<T>::encode(value, options));
        return array;
    }
    static std::vector<T> decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
    {
        if (!value.isArray())
            json::typeMismatch(QStringLiteral("an array"), value, path);
        const QJsonArray array = value.toArray();
        std::vector<T> values;
        // An array of any size is read in one pass, reserving space for its full length first.
        values.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            // A null element fails the whole array as valueNotFound at that element's indexed
            // path, rather than as a type mismatch from the element's coding.
            if (array.at(i).isNull())
                throw DecodingError(DecodingError::Kind::valueNotFound,
                    QStringLiteral("Expected a value but found null."), json::indexPath(path, i));
            values.push_back(JsonCoding<T>::decode(array.at(i), options, json::indexPath(path, i)));
        }
        return values;
    }
};

template <typename T> struct JsonCoding<QList<T>>
{
    static QJsonValue encode(const QList<T> &values, const CodingOptions &options)
    {
        // Goes through std::vector so that every list kind follows the same array rules, including
        // the check for null elements.
        return JsonCoding<std::vector<T>>::encode(std::vector<T>(values.begin(), values.end()), options);
    }
    static QList<T> decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
    {
        const auto values = JsonCoding<std::vector<T>>::decode(value, options, path);
        return QList<T>(values.begin(), values.end());
    }
};

template <typename T> struct JsonCoding<SharedVector<T>>
{
    static QJsonValue encode(const SharedVector<T> &values, const CodingOptions &options)
    {
        return JsonCoding<std::vector<T>>::encode(values.vector(), options);
    }
    static SharedVector<T> decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
    {
        // Returns the std::vector, which converts to SharedVector on return.
        return JsonCoding<std::vector<T>>::decode(value, options, path);
    }
};

// Sets are arrays in no particular order; duplicates collapse.
template <typename T> struct JsonCoding<std::set<T>>
{
    static QJsonValue encode(const std::set<T> &values, const CodingOptions &options)
    {
        return JsonCoding<std::vector<T>>::encode(std::vector<T>(values.begin(), values.end()), options);
    }
    static std::set<T> decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
    {
        const auto values = JsonCoding<std::vector<T>>::decode(value, options, path);
        // Duplicates collapse here. [2, 2, 1] decodes to {1, 2}, which encodes back in set order
        // as [1, 2].
        return std::set<T>(values.begin(), values.end());
    }
};

template <typename T> struct JsonCoding<std::map<QString, T>>
{
    static QJsonValue encode(const std::map<QString, T> &values, const CodingOptions &options)
    {
        QJsonObject object;
        for (const auto &[key, value] : values)
            object.insert(key, JsonCoding<T>::encode(value, options));
        return object;
    }
    static std::map<QString, T> decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
    {
        if (!value.isObject())
            json::typeMismatch(QStringLiteral("a keyed object"), value, path);
        const QJsonObject object = value.toObject();
        std::map<QString, T> values;
        for (auto it = object.begin(); it != object.end(); ++it)
            values.emplace(it.key(), JsonCoding<T>::decode(it.value(), options, json::childPath(path, it.key())));
        return values;
    }
};

template <typename T> QJsonValue encodeJsonValue(const T &value, const CodingOptions &options = {})
{
    return JsonCoding<T>::encode(value, options);
}

template <typename T> T decodeJsonValue(const QJsonValue &value, const CodingOptions &options = {})
{
    // The path starts empty, so top-level errors have an empty path and nested paths begin with
    // the first key.
    return JsonCoding<T>::decode(value, options, QString());
}

QJsonValue parseJson(const QByteArray &bytes); // throws DecodingError (dataCorrupted) on malformed text
QByteArray serializeJson(const QJsonValue &value, QJsonDocument::JsonFormat format = QJsonDocument::Compact);

template <typename T>
QByteArray encodeJson(
    const T &value, const CodingOptions &options = {}, QJsonDocument::JsonFormat format = QJsonDocument::Compact)
{
    return serializeJson(encodeJsonValue(value, options), format);
}

template <typename T> T decodeJson(const QByteArray &bytes, const CodingOptions &options = {})
{
    // Malformed text and bad content both come out as DecodingError.
    return decodeJsonValue<T>(parseJson(bytes), options);
}

} // namespace velmorant
