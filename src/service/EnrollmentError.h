#pragma once

#include "platform/Error.h"

#include <cstdint>

namespace velmorant {

// Failures of the installation's key and records in the keychain.
class EnrollmentError : public Error
{
public:
    enum class Case { keychain, secureEnclaveUnavailable, invalidPublicKey, signingFailed };

    // A read-back that differs from what was just written.
    static constexpr int32_t decodeStatus = -26275;

    static EnrollmentError keychain(int32_t status) { return EnrollmentError(Case::keychain, status); }
    static EnrollmentError secureEnclaveUnavailable() { return EnrollmentError(Case::secureEnclaveUnavailable); }
    static EnrollmentError invalidPublicKey() { return EnrollmentError(Case::invalidPublicKey); }
    static EnrollmentError signingFailed() { return EnrollmentError(Case::signingFailed); }

    Case kind() const { return m_case; }
    int32_t status() const { return m_status; } // the keychain's status for `keychain`, else 0

    bool operator==(const EnrollmentError &other) const { return m_case == other.m_case && m_status == other.m_status; }

private:
    explicit EnrollmentError(Case kind, int32_t status = 0);
    Case m_case;
    int32_t m_status;
};

} // namespace velmorant
