#pragma once

#include <QString>

#include <QCoroTask>

namespace velmorant {

// The app-attestation token that proves requests come from this application.
class AttestationTokenProvider
{
public:
    virtual ~AttestationTokenProvider() = default;

    // The current token without forcing a refresh; empty when there is none. May throw.
    virtual QCoro::Task<QString> currentToken() = 0;
};

// No attestation on this system: never a token.
class NoAttestationTokenProvider : public AttestationTokenProvider
{
public:
    QCoro::Task<QString> currentToken() override { co_return QString(); }
};

} // namespace velmorant
