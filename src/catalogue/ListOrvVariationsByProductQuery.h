/*
 * Lists the option identifiers the catalogue pairs with one product. The variables hold a single
 * productId, and each result row holds a numeric variationKey, an optionId and the productId. ref
 * packs the shared client, the operation name and the variables into a QueryRef that execute runs
 * with a fetch policy. The JsonFields specializations name each JSON key.
 */
#pragma once

#include "catalogue/QueryRef.h"
#include "core/JsonFields.h"

#include <QHashFunctions>

#include <vector>

namespace velmorant {

// The options the catalogue lists as compatible with one product.
class ListOrvVariationsByProductQuery
{
public:
    static constexpr const char *operationName = "ListOrvVariationsByProduct";

    struct Variables
    {
        QString productId;
        bool operator==(const Variables &) const = default;
    };

    struct Data
    {
        struct OrvVariation
        {
            // A 64-bit integer key; it alone decides row equality and the hash.
            qint64 variationKey = 0;
            QString optionId;
            QString productId;
            // Rows are the same row when their table key is.
            bool operator==(const OrvVariation &other) const { return variationKey == other.variationKey; }
        };
        std::vector<OrvVariation> orvVariations;
        // Element-wise list comparison through the row equality. Rows with the same keys in the
        // same order compare equal even if their option or product identifiers differ.
        bool operator==(const Data &) const = default;
    };

    using Ref = QueryRef<Data, Variables>;

    explicit ListOrvVariationsByProductQuery(std::shared_ptr<DataConnectClient> client)
        : dataConnect(std::move(client))
    {
    }

    Ref ref(QString productId) const
    {
        return Ref(dataConnect, QString::fromUtf8(operationName), { std::move(productId) });
    }
    QCoro::Task<OperationResult<Data>> execute(QString productId, DataConnectFetchPolicy fetchPolicy) const;

    const std::shared_ptr<DataConnectClient> dataConnect;
};

inline size_t qHash(const ListOrvVariationsByProductQuery::Data::OrvVariation &row, size_t seed = 0)
{
    // The global qualifier is needed because unqualified lookup inside this namespace finds the
    // qHash overloads declared here and stops there. A qint64 argument gives argument-dependent
    // lookup no namespace to search.
    return ::qHash(row.variationKey, seed);
}

template <> struct JsonFields<ListOrvVariationsByProductQuery::Variables>
{
    using R = ListOrvVariationsByProductQuery::Variables;
    static constexpr std::tuple fields {
        field(u"productId", &R::productId),
    };
};

template <> struct JsonFields<ListOrvVariationsByProductQuery::Data::OrvVariation>
{
    using R = ListOrvVariationsByProductQuery::Data::OrvVariation;
    static constexpr std::tuple fields {
        field(u"variationKey", &R::variationKey),
        field(u"optionId", &R::optionId),
        field(u"productId", &R::productId),
    };
};

template <> struct JsonFields<ListOrvVariationsByProductQuery::Data>
{
    using R = ListOrvVariationsByProductQuery::Data;
    static constexpr std::tuple fields {
        field(u"orvVariations", &R::orvVariations),
    };
};

} // namespace velmorant
