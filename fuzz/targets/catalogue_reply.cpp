// A reply of the hosted catalogue: the client reads its data or fails with its own error, then the
// query's rows decode or fail with a decoding error. The first byte picks the query and the status.
#include "FuzzSupport.h"

#include "catalogue/FindOrvSerialsQuery.h"
#include "catalogue/GetTradeInHashModifierQuery.h"
#include "catalogue/ListOrvProductsByIdsQuery.h"
#include "catalogue/ListOrvVariationsByProductQuery.h"

using namespace velmorant;

namespace {

template <typename Query> void readRows(const HttpResponse &response)
{
    std::optional<QJsonObject> data;
    try {
        data = DataConnectClient::readReply(response, QString::fromUtf8(Query::operationName));
    } catch (const DataConnectError &error) {
        const bool refused = response.status < 200 || response.status > 299;
        fuzz::check(refused == (error.kind() == DataConnectError::Kind::httpStatus),
            "a status outside 2xx, and only that, is reported as an HTTP status");
        return;
    }
    fuzz::check(response.status >= 200 && response.status <= 299, "only a 2xx reply gives data");
    if (data)
        fuzz::checkRoundTrip<typename Query::Data>(serializeJson(*data));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static constexpr int statuses[] = { 200, 204, 299, 400, 500 };
    HttpResponse response;
    response.status = statuses[(data[0] >> 2) % std::size(statuses)];
    response.body = fuzz::bytesOf(data + 1, size - 1);
    switch (data[0] & 3) {
    case 0:
        readRows<FindOrvSerialsQuery>(response);
        break;
    case 1:
        readRows<ListOrvProductsByIdsQuery>(response);
        break;
    case 2:
        readRows<ListOrvVariationsByProductQuery>(response);
        break;
    default:
        readRows<GetTradeInHashModifierQuery>(response);
        break;
    }
    return 0;
}
