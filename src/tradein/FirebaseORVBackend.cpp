/*
 * Maps the connector's catalogue query results onto the pricing engine's records. Each public
 * method passes its arguments by value, together with a copy of the shared connector, to a free
 * coroutine, so a running query does not need the backend object to stay alive. Every coroutine
 * awaits one query and throws missingData naming that query when the result has no data part. It
 * then converts the rows, turning catalogue doubles into Decimals through catalogueDecimal.
 */
#include "tradein/FirebaseORVBackend.h"

#include "tradein/FirebaseORVDataProviderError.h"

#include <algorithm>

namespace velmorant {

// For "AB1" the sorted list is "AB1", "AB1 ", "ab1", "ab1 ", because 'A' sorts before 'a' and a
// prefix sorts first. An input already in lower case collapses to two entries.
QStringList orvModelNumberVariants(const QString &modelNumber)
{
    const QString lower = modelNumber.toLower();
    std::vector<QString> variants { modelNumber, modelNumber + QLatin1Char(' '), lower, lower + QLatin1Char(' ') };
    // UTF-8 byte order is code-point order.
    std::sort(variants.begin(), variants.end(),
        [](const QString &left, const QString &right) { return left.toUtf8() < right.toUtf8(); });
    // std::unique removes only adjacent duplicates, so it depends on the sort having grouped equal
    // texts together.
    variants.erase(std::unique(variants.begin(), variants.end()), variants.end());
    return QStringList(variants.begin(), variants.end());
}

// A value that Decimal::fromDouble rejects ends decoding with a dataCorrupted DecodingError
// instead of producing a default number.
Decimal catalogueDecimal(double value)
{
    if (auto decimal = Decimal::fromDouble(value))
        return *decimal;
    // JSON carries no NaN or infinity, so a reply cannot get here.
    throw DecodingError(
        DecodingError::Kind::dataCorrupted, QStringLiteral("The catalogue sent a number that is not finite."));
}

// An absent optional field stays absent; only a present value goes through the throwing
// conversion.
static std::optional<Decimal> catalogueDecimal(const std::optional<double> &value)
{
    if (!value)
        return std::nullopt;
    return catalogueDecimal(*value);
}

// The result's data part is optional. Its absence becomes an error that carries the operation
// name, so the caller can see which connector operation returned nothing.
template <typename Data> static const Data &requireData(const OperationResult<Data> &result, const char *operationName)
{
    if (!result.data)
        throw FirebaseORVDataProviderError::missingData(QString::fromUtf8(operationName));
    return *result.data;
}

// One query covers every case and trailing-space variant of the model number. Each row becomes a
// mapping from an order number to its six component identifiers.
static QCoro::Task<std::vector<SKUIDMapping>> findSerialsTask(
    std::shared_ptr<VelmorantConnector> connector, QString modelNumber, DataConnectFetchPolicy fetchPolicy)
{
    const auto result
        = co_await connector->findOrvSerialsQuery.execute(orvModelNumberVariants(modelNumber), fetchPolicy);
    std::vector<SKUIDMapping> mappings;
    for (const auto &row : requireData(result, FindOrvSerialsQuery::operationName).orvSerials) {
        // The braces fill SKUIdentifierSet by position, so the order product, cpu, graphics,
        // memory, storage, colour must follow the order in which its members are declared.
        mappings.push_back({ row.orderNumber,
            { row.productId, row.cpuId, row.graphicsId, row.memoryId, row.storage1Id, row.colourId } });
    }
    co_return mappings;
}

static QCoro::Task<std::vector<ComponentCatalogRecord>> listProductsTask(
    std::shared_ptr<VelmorantConnector> connector, QStringList ids, DataConnectFetchPolicy fetchPolicy)
{
    const auto result = co_await connector->listOrvProductsByIdsQuery.execute(std::move(ids), fetchPolicy);
    std::vector<ComponentCatalogRecord> records;
    for (const auto &row : requireData(result, ListOrvProductsByIdsQuery::operationName).orvProducts) {
        ComponentCatalogRecord record;
        // A non-finite price or deduction in any row makes the whole listing fail.
        record.buyPrice = catalogueDecimal(row.buyPrice);
        record.generation = row.generation;
        record.maxPrice = catalogueDecimal(row.maxPrice);
        record.productFamily = row.productFamily;
        record.productID = row.productId;
        record.productName = row.productName;
        record.productRange = row.productRange;
        record.productTermName = row.productTermName;
        record.productType = row.productType;
        record.orvDeductAccessories = catalogueDecimal(row.orvDeductAccessories);
        record.orvDeductKeyboardLayout = catalogueDecimal(row.orvDeductKeyboardLayout);
        record.orvDeductPower = catalogueDecimal(row.orvDeductPower);
        record.orvProductDisplayName = row.orvProductDisplayName;
        record.year = row.year;
        records.push_back(std::move(record));
    }
    co_return records;
}

static QCoro::Task<std::vector<ComponentVariationRecord>> listVariationsTask(
    std::shared_ptr<VelmorantConnector> connector, QString productID, DataConnectFetchPolicy fetchPolicy)
{
    const auto result = co_await connector->listOrvVariationsByProductQuery.execute(std::move(productID), fetchPolicy);
    std::vector<ComponentVariationRecord> variations;
    for (const auto &row : requireData(result, ListOrvVariationsByProductQuery::operationName).orvVariations)
        variations.push_back({ row.variationKey, row.optionId, row.productId });
    co_return variations;
}

static QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifierTask(
    std::shared_ptr<VelmorantConnector> connector, QString hash, DataConnectFetchPolicy fetchPolicy)
{
    const auto result = co_await connector->getTradeInHashModifierQuery.execute(std::move(hash), fetchPolicy);
    const auto &rows = requireData(result, GetTradeInHashModifierQuery::operationName).tradeInHashModifiers;
    // No rows means the hash has no modifier. That is a normal empty answer, whereas a missing
    // data part still throws.
    if (rows.empty())
        co_return std::nullopt;
    // When the query returns several rows for one hash, only the first is used.
    co_return TradeInHashModifierRecord { rows.front().hash, catalogueDecimal(rows.front().modifier) };
}

QCoro::Task<std::vector<SKUIDMapping>> FirebaseORVBackend::findSerials(
    QString modelNumber, DataConnectFetchPolicy fetchPolicy)
{
    return findSerialsTask(m_connector, std::move(modelNumber), fetchPolicy);
}

QCoro::Task<std::vector<ComponentCatalogRecord>> FirebaseORVBackend::listProducts(
    QStringList ids, DataConnectFetchPolicy fetchPolicy)
{
    return listProductsTask(m_connector, std::move(ids), fetchPolicy);
}

QCoro::Task<std::vector<ComponentVariationRecord>> FirebaseORVBackend::listVariations(
    QString productID, DataConnectFetchPolicy fetchPolicy)
{
    return listVariationsTask(m_connector, std::move(productID), fetchPolicy);
}

QCoro::Task<std::optional<TradeInHashModifierRecord>> FirebaseORVBackend::hashModifier(
    QString hash, DataConnectFetchPolicy fetchPolicy)
{
    return hashModifierTask(m_connector, std::move(hash), fetchPolicy);
}

} // namespace velmorant
