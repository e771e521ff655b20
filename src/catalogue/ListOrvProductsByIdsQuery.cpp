#include "catalogue/ListOrvProductsByIdsQuery.h"

namespace velmorant {

QCoro::Task<OperationResult<ListOrvProductsByIdsQuery::Data>> ListOrvProductsByIdsQuery::execute(
    QStringList productIds, DataConnectFetchPolicy fetchPolicy) const
{
    return ref(std::move(productIds)).execute(fetchPolicy);
}

// Optional fields are written as null, as the service sends them.
} // namespace velmorant
