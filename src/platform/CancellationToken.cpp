/*
 * Cancels the shared state only once; later calls neither change it nor emit cancelled() again.
 */
#include "platform/CancellationToken.h"

namespace velmorant {

void CancellationState::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    Q_EMIT cancelled();
}

} // namespace velmorant
