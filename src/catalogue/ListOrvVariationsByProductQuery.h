#pragma once

#include "catalogue/QueryRef.h"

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
            qint64 variationKey = 0;
            QString optionId;
            QString productId;
            // Rows are the same row when their table key is.
            bool operator==(const OrvVariation &other) const { return variationKey == other.variationKey; }
        };
        std::vector<OrvVariation> orvVariations;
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
    return ::qHash(row.variationKey, seed);
}

void toJson(JsonWriter &out, const ListOrvVariationsByProductQuery::Variables &value);
void fromJson(const JsonReader &in, ListOrvVariationsByProductQuery::Variables &value);
void toJson(JsonWriter &out, const ListOrvVariationsByProductQuery::Data::OrvVariation &value);
void fromJson(const JsonReader &in, ListOrvVariationsByProductQuery::Data::OrvVariation &value);
void toJson(JsonWriter &out, const ListOrvVariationsByProductQuery::Data &value);
void fromJson(const JsonReader &in, ListOrvVariationsByProductQuery::Data &value);

} // namespace velmorant
