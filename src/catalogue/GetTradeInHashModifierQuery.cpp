/*
 * Builds a reference for the condition hash and executes it under the given fetch policy.
 */
#include "catalogue/GetTradeInHashModifierQuery.h"

namespace velmorant {

QCoro::Task<OperationResult<GetTradeInHashModifierQuery::Data>> GetTradeInHashModifierQuery::execute(
    QString hash, DataConnectFetchPolicy fetchPolicy) const
{
    return ref(std::move(hash)).execute(fetchPolicy);
}

} // namespace velmorant
