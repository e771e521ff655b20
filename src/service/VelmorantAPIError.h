#pragma once

#include "platform/Error.h"

namespace velmorant {

// The service API client's own failures; AppAPIError's conversion turns them into `unknown`
// carrying the description.
class VelmorantAPIError : public Error
{
public:
    enum class Case { activationRequired, activationFailed, secureEnclaveUnavailable, invalidResponse };

    explicit VelmorantAPIError(Case kind);

    static QString description(Case kind);
    Case kind() const { return m_case; }
    bool operator==(const VelmorantAPIError &other) const { return m_case == other.m_case; }

private:
    Case m_case;
};

} // namespace velmorant
