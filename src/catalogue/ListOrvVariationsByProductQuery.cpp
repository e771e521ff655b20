/*
 * Builds a reference for the product identifier and executes it under the given fetch policy.
 */
#include "catalogue/ListOrvVariationsByProductQuery.h"

namespace velmorant {

QCoro::Task<OperationResult<ListOrvVariationsByProductQuery::Data>> ListOrvVariationsByProductQuery::execute(
    QString productId, DataConnectFetchPolicy fetchPolicy) const
{
    return ref(std::move(productId)).execute(fetchPolicy);
}

} // namespace velmorant
