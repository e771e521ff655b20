/*
 * Fetches catalogue products for a list of product identifiers. Each row carries prices, a name, a
 * type, and optional descriptive and deduction fields. ref packs the shared client, the operation
 * name and the identifier list into a QueryRef that execute runs with a fetch policy. The
 * JsonFields specializations name each JSON key, and every std::optional member is marked nullable
 * there.
 */
#pragma once

#include "catalogue/QueryRef.h"
#include "core/JsonFields.h"

#include <QHashFunctions>
#include <QStringList>

#include <optional>
#include <vector>

namespace velmorant {

// The catalogue products (models and component options) with the given identifiers.
class ListOrvProductsByIdsQuery
{
public:
    static constexpr const char *operationName = "ListOrvProductsByIds";

    struct Variables
    {
        QStringList productIds;
        bool operator==(const Variables &) const = default;
    };

    struct Data
    {
        struct OrvProduct
        {
            QString productId;
            // buyPrice and maxPrice are plain fields without the nullable rule; their zero
            // defaults only cover a row before decoding.
            double buyPrice = 0;
            std::optional<QString> generation;
            double maxPrice = 0;
            std::optional<QString> productFamily;
            QString productName;
            std::optional<QString> productRange;
            std::optional<QString> productTermName;
            QString productType;
            // The three deduction amounts are optional, so a row can carry none, some or all of
            // them.
            std::optional<double> orvDeductAccessories;
            std::optional<double> orvDeductKeyboardLayout;
            std::optional<double> orvDeductPower;
            std::optional<QString> orvProductDisplayName;
            std::optional<QString> year;
            // Rows are the same row when their table key is, whatever their prices.
            bool operator==(const OrvProduct &other) const { return productId == other.productId; }
        };
        std::vector<OrvProduct> orvProducts;
        // Compares product lists element by element with the row equality. A refreshed answer with
        // new prices, but the same identifiers in the same order, therefore compares equal to the
        // old one.
        bool operator==(const Data &) const = default;
    };

    using Ref = QueryRef<Data, Variables>;

    explicit ListOrvProductsByIdsQuery(std::shared_ptr<DataConnectClient> client)
        : dataConnect(std::move(client))
    {
    }

    Ref ref(QStringList productIds) const
    {
        return Ref(dataConnect, QString::fromUtf8(operationName), { std::move(productIds) });
    }
    QCoro::Task<OperationResult<Data>> execute(QStringList productIds, DataConnectFetchPolicy fetchPolicy) const;

    const std::shared_ptr<DataConnectClient> dataConnect;
};

// Hashes only productId, in step with the row equality, which ignores every other field.
inline size_t qHash(const ListOrvProductsByIdsQuery::Data::OrvProduct &row, size_t seed = 0)
{
    return qHash(row.productId, seed);
}

template <> struct JsonFields<ListOrvProductsByIdsQuery::Variables>
{
    using R = ListOrvProductsByIdsQuery::Variables;
    static constexpr std::tuple fields {
        field(u"productIds", &R::productIds),
    };
};
template <> struct JsonFields<ListOrvProductsByIdsQuery::Data::OrvProduct>
{
    using R = ListOrvProductsByIdsQuery::Data::OrvProduct;
    // Each std::optional member, and only those, carries FieldRule::nullable.
    static constexpr std::tuple fields {
        field(u"productId", &R::productId),
        field(u"buyPrice", &R::buyPrice),
        field(u"generation", &R::generation, FieldRule::nullable),
        field(u"maxPrice", &R::maxPrice),
        field(u"productFamily", &R::productFamily, FieldRule::nullable),
        field(u"productName", &R::productName),
        field(u"productRange", &R::productRange, FieldRule::nullable),
        field(u"productTermName", &R::productTermName, FieldRule::nullable),
        field(u"productType", &R::productType),
        field(u"orvDeductAccessories", &R::orvDeductAccessories, FieldRule::nullable),
        field(u"orvDeductKeyboardLayout", &R::orvDeductKeyboardLayout, FieldRule::nullable),
        field(u"orvDeductPower", &R::orvDeductPower, FieldRule::nullable),
        field(u"orvProductDisplayName", &R::orvProductDisplayName, FieldRule::nullable),
        field(u"year", &R::year, FieldRule::nullable),
    };
};

template <> struct JsonFields<ListOrvProductsByIdsQuery::Data>
{
    using R = ListOrvProductsByIdsQuery::Data;
    static constexpr std::tuple fields {
        field(u"orvProducts", &R::orvProducts),
    };
};

} // namespace velmorant
