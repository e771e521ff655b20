/*
 * Builds a reference for the order numbers and executes it under the given fetch policy.
 */
#include "catalogue/FindOrvSerialsQuery.h"

namespace velmorant {

QCoro::Task<OperationResult<FindOrvSerialsQuery::Data>> FindOrvSerialsQuery::execute(
    QStringList orderNumbers, DataConnectFetchPolicy fetchPolicy) const
{
    return ref(std::move(orderNumbers)).execute(fetchPolicy);
}

} // namespace velmorant
