#pragma once

#include "platform/AttestationTokenProvider.h"
#include "platform/HttpTransport.h"
#include "service/AttestedSender.h"
#include "service/ClientPresenceReport.h"

#include <QUrl>

#include <QCoroTask>

#include <memory>

namespace velmorant {

// Posts one presence report; the caller only logs a failure and sends again at its next turn.
class ClientPresenceSending
{
public:
    virtual ~ClientPresenceSending() = default;
    virtual QCoro::Task<void> send(ClientPresenceReport report) = 0;
};

// Sends nothing: the sender of a store built without one.
class NoOpClientPresenceSender : public ClientPresenceSending
{
public:
    QCoro::Task<void> send(ClientPresenceReport) override { co_return; }
};

// POSTs to "v1/client-presence" with the attestation token (sorted keys, 12 s); accepts only 204.
class FirebaseClientPresenceSender : public ClientPresenceSending, private AttestedSender
{
public:
    using SendError = AttestedSendError;

    FirebaseClientPresenceSender(
        QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::shared_ptr<AttestationTokenProvider> tokens);

    QCoro::Task<void> send(ClientPresenceReport report) override;
};

} // namespace velmorant
