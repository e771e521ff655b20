/*
 * Supports JSON coding: builds dotted key paths for error reports, names the kind of a mismatched
 * value, codes dates and links, and parses or writes whole documents. Every decoding failure is
 * thrown as a DecodingError carrying a kind, a message and, where known, the path.
 */
#include "core/JsonCoding.h"

#include <QJsonParseError>

namespace velmorant {

namespace json {

QString childPath(const QString &path, QStringView key)
{
    // "" and "name" give "name"; "device" and "name" give "device.name".
    return path.isEmpty() ? key.toString() : path + QLatin1Char('.') + key.toString();
}

QString indexPath(const QString &path, qsizetype index)
{
    // "items" and 3 give "items[3]".
    return path + QStringLiteral("[%1]").arg(index);
}

QString typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a Boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("a keyed object");
    // Undefined, the value read for a missing key, falls through to "nothing".
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

void typeMismatch(const QString &expected, const QJsonValue &found, const QString &path)
{
    // Always throws, for example "Expected to decode a number of seconds but found a text
    // instead."
    throw DecodingError(DecodingError::Kind::typeMismatch,
        QStringLiteral("Expected to decode %1 but found %2 instead.").arg(expected, typeName(found)), path);
}

} // namespace json

QJsonValue JsonCoding<Date>::encode(Date value, const CodingOptions &options)
{
    // The option picks the form: ISO-8601 text, or a bare number of seconds since the reference
    // date.
    if (options.dateForm == DateForm::iso8601)
        return iso8601::format(value);
    return value.secondsSinceReferenceDate;
}

Date JsonCoding<Date>::decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
{
    if (options.dateForm == DateForm::iso8601) {
        // A wrong type is a type mismatch; a text that does not parse as ISO-8601 is corrupted
        // data.
        if (!value.isString())
            json::typeMismatch(QStringLiteral("an ISO-8601 date text"), value, path);
        if (auto date = iso8601::parse(value.toString()))
            return *date;
        throw DecodingError(
            DecodingError::Kind::dataCorrupted, QStringLiteral("Expected date string to be ISO8601-formatted."), path);
    }
    if (!value.isDouble())
        json::typeMismatch(QStringLiteral("a number of seconds"), value, path);
    return Date { value.toDouble() };
}

QUrl JsonCoding<QUrl>::decode(const QJsonValue &value, const CodingOptions &options, const QString &path)
{
    const QString text = JsonCoding<QString>::decode(value, options, path);
    const QUrl url(text, QUrl::StrictMode);
    // An empty text is rejected even though it makes a valid empty QUrl.
    if (text.isEmpty() || !url.isValid())
        throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("Invalid URL string."), path);
    // Held as its own encoding reads back ("#a#b" keeps its second "#" as "%23"), so a stored link
    // is equal to the one it was read as.
    return QUrl(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
}

QJsonValue parseJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        throw DecodingError(DecodingError::Kind::dataCorrupted,
            QStringLiteral("The given data was not valid JSON: %1 at offset %2.")
                .arg(error.errorString())
                .arg(error.offset));
    // A document that is not an array is returned as its object.
    if (document.isArray())
        return document.array();
    return document.object();
}

QByteArray serializeJson(const QJsonValue &value, QJsonDocument::JsonFormat format)
{
    // Only arrays and objects can head a QJsonDocument, so any other value goes through
    // toObject().
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(format);
    return QJsonDocument(value.toObject()).toJson(format);
}

} // namespace velmorant
