/*
 * Implements the key-text helpers and the identifier look-up by component kind. It also builds the
 * list of identifiers with no price and reads identifiers leniently from JSON, including the
 * "graphics_id" fallback and the flat layout of a model-number row.
 */
#include "tradein/SKURecords.h"

#include <QLocale>

namespace velmorant {

QString trimmedKeyText(const QString &text)
{
    return text.trimmed();
}

QString normalizedKeyText(const QString &text)
{
    return text.trimmed().toUpper();
}

const QString &SKUIdentifierSet::identifier(SKUComponentKind kind) const
{
    switch (kind) {
    case SKUComponentKind::product:
        return productID;
    case SKUComponentKind::cpu:
        return cpuID;
    case SKUComponentKind::gpu:
        return gpuID;
    case SKUComponentKind::memory:
        return memoryID;
    case SKUComponentKind::storage1:
        return storage1ID;
    case SKUComponentKind::colour:
        // colour falls out of the switch to the return below, which also answers for any value
        // outside the enum.
        break;
    }
    return colourID;
}

QStringList SKUBuyPriceResolution::missingPriceComponentIDs() const
{
    QStringList missing;
    for (const auto &row : componentPrices) {
        // A row counts as missing only when buyPrice is absent; a price of zero is present.
        if (!row.buyPrice)
            missing.append(row.componentID);
    }
    return missing;
}

QString identifierText(const QJsonValue &value)
{
    if (value.isString())
        return trimmedKeyText(value.toString());
    if (!value.isDouble())
        return {};
    // Whole numbers within the 64-bit range (however the parser stored them) as their digits.
    const qint64 whole = value.toInteger(0);
    if (whole == value.toInteger(1))
        return QString::number(whole);
    const double number = value.toDouble();
    // A fraction uses the shortest round-trip form, e.g. 2.5 becomes "2.5". A whole number beyond
    // the 64-bit range is written with no decimals, e.g. 1e20 becomes "100000000000000000000".
    if (std::trunc(number) != number)
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    return QString::number(number, 'f', 0);
}

void fromJson(const JsonReader &in, SKUIdentifierSet &value)
{
    readFields(in, value);
    // "graphics_id" is consulted only when gpu_id produced empty text, whether it was missing,
    // blank or not a string or number.
    if (value.gpuID.isEmpty())
        value.gpuID = identifierText(in.object().value(u"graphics_id"));
}

void toJson(JsonWriter &out, const SKUIDMapping &value)
{
    // The order number and the identifier keys are written into the same object, giving one flat
    // object.
    writeFields(out, value);
    toJson(out, value.identifiers);
}

void fromJson(const JsonReader &in, SKUIDMapping &value)
{
    readFields(in, value);
    fromJson(in, value.identifiers);
}

} // namespace velmorant
