#pragma once

#include "catalogue/QueryRef.h"

#include <QHashFunctions>
#include <QStringList>

#include <vector>

namespace velmorant {

// The configurations that order (model) numbers stand for.
class FindOrvSerialsQuery
{
public:
    static constexpr const char *operationName = "FindOrvSerials";

    struct Variables
    {
        QStringList orderNumbers;
        bool operator==(const Variables &) const = default;
    };

    struct Data
    {
        struct OrvSerial
        {
            QString orderNumber;
            QString productId;
            QString cpuId;
            QString graphicsId;
            QString memoryId;
            QString storage1Id;
            QString colourId;
            // The table key is all seven fields.
            bool operator==(const OrvSerial &) const = default;
        };
        std::vector<OrvSerial> orvSerials;
        bool operator==(const Data &) const = default;
    };

    using Ref = QueryRef<Data, Variables>;

    explicit FindOrvSerialsQuery(std::shared_ptr<DataConnectClient> client)
        : dataConnect(std::move(client))
    {
    }

    Ref ref(QStringList orderNumbers) const
    {
        return Ref(dataConnect, QString::fromUtf8(operationName), { std::move(orderNumbers) });
    }
    QCoro::Task<OperationResult<Data>> execute(QStringList orderNumbers, DataConnectFetchPolicy fetchPolicy) const;

    const std::shared_ptr<DataConnectClient> dataConnect;
};

inline size_t qHash(const FindOrvSerialsQuery::Data::OrvSerial &row, size_t seed = 0)
{
    return qHashMulti(
        seed, row.orderNumber, row.productId, row.cpuId, row.graphicsId, row.memoryId, row.storage1Id, row.colourId);
}

void toJson(JsonWriter &out, const FindOrvSerialsQuery::Variables &value);
void fromJson(const JsonReader &in, FindOrvSerialsQuery::Variables &value);
void toJson(JsonWriter &out, const FindOrvSerialsQuery::Data::OrvSerial &value);
void fromJson(const JsonReader &in, FindOrvSerialsQuery::Data::OrvSerial &value);
void toJson(JsonWriter &out, const FindOrvSerialsQuery::Data &value);
void fromJson(const JsonReader &in, FindOrvSerialsQuery::Data &value);

} // namespace velmorant
