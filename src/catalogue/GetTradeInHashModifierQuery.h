/*
 * Looks up the price modifier of a condition hash. The variables carry one hash string, and the
 * result is a list of rows, each with a hash and a modifier. ref packs the shared client, the
 * operation name and the variables into a QueryRef that execute runs with a fetch policy. The
 * JsonFields specializations name the JSON keys for encoding and decoding.
 */
#pragma once

#include "catalogue/QueryRef.h"
#include "core/JsonFields.h"

#include <QHashFunctions>

#include <vector>

namespace velmorant {

// The price modifier of one condition hash.
class GetTradeInHashModifierQuery
{
public:
    static constexpr const char *operationName = "GetTradeInHashModifier";

    struct Variables
    {
        QString hash;
        bool operator==(const Variables &) const = default;
    };

    struct Data
    {
        struct TradeInHashModifier
        {
            QString hash;
            // Starts at zero before decoding fills it.
            double modifier = 0;
            // Rows are the same row when their table key is.
            bool operator==(const TradeInHashModifier &other) const { return hash == other.hash; }
        };
        std::vector<TradeInHashModifier> tradeInHashModifiers;
        // Compares the row lists element by element with the row equality, so two results that
        // differ only in their modifiers compare equal.
        bool operator==(const Data &) const = default;
    };

    using Ref = QueryRef<Data, Variables>;

    explicit GetTradeInHashModifierQuery(std::shared_ptr<DataConnectClient> client)
        : dataConnect(std::move(client))
    {
    }

    Ref ref(QString hash) const { return Ref(dataConnect, QString::fromUtf8(operationName), { std::move(hash) }); }
    QCoro::Task<OperationResult<Data>> execute(QString hash, DataConnectFetchPolicy fetchPolicy) const;

    const std::shared_ptr<DataConnectClient> dataConnect;
};

// Hashes only the hash field, in step with the row equality, which ignores the modifier.
inline size_t qHash(const GetTradeInHashModifierQuery::Data::TradeInHashModifier &row, size_t seed = 0)
{
    return qHash(row.hash, seed);
}

template <> struct JsonFields<GetTradeInHashModifierQuery::Variables>
{
    using R = GetTradeInHashModifierQuery::Variables;
    static constexpr std::tuple fields {
        field(u"hash", &R::hash),
    };
};

template <> struct JsonFields<GetTradeInHashModifierQuery::Data::TradeInHashModifier>
{
    using R = GetTradeInHashModifierQuery::Data::TradeInHashModifier;
    static constexpr std::tuple fields {
        field(u"hash", &R::hash),
        field(u"modifier", &R::modifier),
    };
};

template <> struct JsonFields<GetTradeInHashModifierQuery::Data>
{
    using R = GetTradeInHashModifierQuery::Data;
    static constexpr std::tuple fields {
        field(u"tradeInHashModifiers", &R::tradeInHashModifiers),
    };
};

} // namespace velmorant
