/*
 * Looks up catalogue rows by order number. The variables hold a list of order numbers, and the
 * result holds rows of seven identifier strings. ref bundles the shared client, the operation name
 * and the variables into a QueryRef, and execute runs that reference with a fetch policy. The
 * JsonFields specializations give the JSON key of each member; they are used both to encode the
 * variables and to decode the answer. qHash lets rows be stored in Qt hash containers.
 */
#pragma once

#include "catalogue/QueryRef.h"
#include "core/JsonFields.h"

#include <QHashFunctions>
#include <QStringList>

#include <vector>

namespace velmorant {

// The configurations that order (model) numbers stand for.
class FindOrvSerialsQuery
{
public:
    // The name the client is asked to run; ref converts it to a QString on every call.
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
        // The order numbers become the single member of Variables, which is encoded under the key
        // orderNumbers.
        return Ref(dataConnect, QString::fromUtf8(operationName), { std::move(orderNumbers) });
    }
    QCoro::Task<OperationResult<Data>> execute(QStringList orderNumbers, DataConnectFetchPolicy fetchPolicy) const;

    const std::shared_ptr<DataConnectClient> dataConnect;
};

// Hashes all seven fields with the seed, so rows that the defaulted equality calls equal also hash
// alike.
inline size_t qHash(const FindOrvSerialsQuery::Data::OrvSerial &row, size_t seed = 0)
{
    return qHashMulti(
        seed, row.orderNumber, row.productId, row.cpuId, row.graphicsId, row.memoryId, row.storage1Id, row.colourId);
}

template <> struct JsonFields<FindOrvSerialsQuery::Variables>
{
    using R = FindOrvSerialsQuery::Variables;
    static constexpr std::tuple fields {
        field(u"orderNumbers", &R::orderNumbers),
    };
};
template <> struct JsonFields<FindOrvSerialsQuery::Data::OrvSerial>
{
    using R = FindOrvSerialsQuery::Data::OrvSerial;
    static constexpr std::tuple fields {
        field(u"orderNumber", &R::orderNumber),
        field(u"productId", &R::productId),
        field(u"cpuId", &R::cpuId),
        field(u"graphicsId", &R::graphicsId),
        field(u"memoryId", &R::memoryId),
        field(u"storage1Id", &R::storage1Id),
        field(u"colourId", &R::colourId),
    };
};

template <> struct JsonFields<FindOrvSerialsQuery::Data>
{
    using R = FindOrvSerialsQuery::Data;
    static constexpr std::tuple fields {
        field(u"orvSerials", &R::orvSerials),
    };
};

} // namespace velmorant
