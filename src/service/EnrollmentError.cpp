/*
 * Maps each error case to the message given to the Error base; the keychain status is stored
 * alongside and does not change the message.
 */
#include "service/EnrollmentError.h"

namespace velmorant {

static QString describe(EnrollmentError::Case kind)
{
    switch (kind) {
    case EnrollmentError::Case::keychain:
        return QStringLiteral("Velmorant could not securely access this installation's activation.");
    case EnrollmentError::Case::secureEnclaveUnavailable:
        return QStringLiteral("Velmorant could not create a secure device key on this Mac. Contact Velmorant support "
                              "if you need help checking coverage.");
    case EnrollmentError::Case::invalidPublicKey:
    case EnrollmentError::Case::signingFailed:
        // invalidPublicKey and signingFailed share the general message below.
        break;
    }
    return QStringLiteral("Velmorant could not verify this installation securely.");
}

EnrollmentError::EnrollmentError(Case kind, int32_t status)
    : Error(describe(kind))
    , m_case(kind)
    , m_status(status)
{
}

} // namespace velmorant
