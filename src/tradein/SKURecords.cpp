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
        break;
    }
    return colourID;
}

QStringList SKUBuyPriceResolution::missingPriceComponentIDs() const
{
    QStringList missing;
    for (const auto &row : componentPrices) {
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
    if (std::trunc(number) != number)
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    return QString::number(number, 'f', 0);
}

static QString identifierAt(const JsonReader &in, QStringView key)
{
    return identifierText(in.object().value(key));
}

void toJson(JsonWriter &out, const SKUIdentifierSet &value)
{
    out.set(u"product_id", value.productID);
    out.set(u"cpu_id", value.cpuID);
    out.set(u"gpu_id", value.gpuID);
    out.set(u"memory_id", value.memoryID);
    out.set(u"storage1_id", value.storage1ID);
    out.set(u"colour_id", value.colourID);
}

void fromJson(const JsonReader &in, SKUIdentifierSet &value)
{
    value.productID = identifierAt(in, u"product_id");
    value.cpuID = identifierAt(in, u"cpu_id");
    value.gpuID = identifierAt(in, u"gpu_id");
    if (value.gpuID.isEmpty())
        value.gpuID = identifierAt(in, u"graphics_id");
    value.memoryID = identifierAt(in, u"memory_id");
    value.storage1ID = identifierAt(in, u"storage1_id");
    value.colourID = identifierAt(in, u"colour_id");
}

void toJson(JsonWriter &out, const SKUIDMapping &value)
{
    out.set(u"order_number", value.orderNumber);
    toJson(out, value.identifiers);
}

void fromJson(const JsonReader &in, SKUIDMapping &value)
{
    value.orderNumber = identifierAt(in, u"order_number");
    fromJson(in, value.identifiers);
}

} // namespace velmorant
