/*
 * Maps each error case to its fixed user-facing message and builds the error with that message as
 * its description, keeping the case for kind() and comparison.
 */
#include "service/VelmorantAPIError.h"

namespace velmorant {

QString VelmorantAPIError::description(Case kind)
{
    switch (kind) {
    case Case::activationRequired:
        return QStringLiteral("This installation needs to be verified.");
    case Case::activationFailed:
        return QStringLiteral("The verification code could not be accepted.");
    case Case::secureEnclaveUnavailable:
        return QStringLiteral("Velmorant could not create or access this installation's secure device key.");
    case Case::invalidResponse:
        // invalidResponse shares the fallback return below with any value outside the listed
        // cases.
        break;
    }
    return QStringLiteral("Velmorant returned an invalid response.");
}

VelmorantAPIError::VelmorantAPIError(Case kind)
    : Error(description(kind))
    , m_case(kind)
{
}

} // namespace velmorant
