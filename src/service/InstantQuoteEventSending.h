#pragma once

#include "core/Uuid.h"
#include "platform/AttestationTokenProvider.h"
#include "platform/HttpTransport.h"
#include "service/AttestedSender.h"
#include "tradein/InstantQuoteEvent.h"

#include <QUrl>

#include <QCoroTask>

#include <memory>

namespace velmorant {

// Delivers one queued quote event; the queue sorts the error it throws into retry or refusal.
class InstantQuoteEventSending
{
public:
    virtual ~InstantQuoteEventSending() = default;
    virtual QCoro::Task<void> send(InstantQuoteEvent event, Uuid installationID) = 0;
};

// Every event counts as delivered at once: the sender under interface tests.
class NoOpInstantQuoteEventSender : public InstantQuoteEventSending
{
public:
    QCoro::Task<void> send(InstantQuoteEvent, Uuid) override { co_return; }
};

// POSTs to "v1/instant-quote-events" with the attestation token (12 s); accepts only 202.
class FirebaseInstantQuoteEventSender : public InstantQuoteEventSending, private AttestedSender
{
public:
    using SendError = AttestedSendError;

    FirebaseInstantQuoteEventSender(
        QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::shared_ptr<AttestationTokenProvider> tokens);

    QCoro::Task<void> send(InstantQuoteEvent event, Uuid installationID) override;

    // The event's own keys with ISO-8601 dates, plus "installation_id" in lower case; every
    // object's keys sorted.
    static QByteArray requestBody(const InstantQuoteEvent &event, const Uuid &installationID);
};

} // namespace velmorant
