#include "service/InstantQuoteEventSending.h"

namespace velmorant {

FirebaseInstantQuoteEventSender::FirebaseInstantQuoteEventSender(
    QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::shared_ptr<AttestationTokenProvider> tokens)
    : AttestedSender(std::move(baseURL), std::move(transport), std::move(tokens))
{
}

QByteArray FirebaseInstantQuoteEventSender::requestBody(const InstantQuoteEvent &event, const Uuid &installationID)
{
    // Built from the event's own object: there is no empty fallback, so an accepted delivery
    // always carried the event.
    QJsonObject body = encodeJsonValue(event, CodingOptions { DateForm::iso8601 }).toObject();
    body.insert(u"installation_id", installationID.toString().toLower());
    return serializeJson(body);
}

QCoro::Task<void> FirebaseInstantQuoteEventSender::send(InstantQuoteEvent event, Uuid installationID)
{
    auto posting = post(QStringLiteral("v1/instant-quote-events"), 202,
        [event = std::move(event), installationID] { return requestBody(event, installationID); });
    co_await posting;
}

} // namespace velmorant
