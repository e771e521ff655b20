#pragma once

#include "platform/AttestationTokenProvider.h"
#include "platform/Error.h"
#include "platform/HttpTransport.h"

#include <QByteArray>
#include <QUrl>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace velmorant {

// Why a delivery carrying the app-attestation token was not accepted.
class AttestedSendError : public Error
{
public:
    enum class Kind { rejected, appCheckUnavailable, invalidResponse };

    static AttestedSendError rejected(int status);
    static AttestedSendError appCheckUnavailable();
    static AttestedSendError invalidResponse();

    Kind kind() const { return m_kind; }
    int status() const { return m_status; } // the refused status; 0 for the other cases

    bool operator==(const AttestedSendError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status;
    }

private:
    AttestedSendError(Kind kind, int status, QString description);

    Kind m_kind;
    int m_status;
};

// The common part of the senders that carry the app-attestation token: where they post and how.
class AttestedSender
{
protected:
    AttestedSender(
        QUrl baseURL, std::shared_ptr<HttpTransport> transport, std::shared_ptr<AttestationTokenProvider> tokens);

    // POSTs the JSON body to the path below the base address (12 s) and accepts exactly
    // acceptedStatus. The token comes first: none, or an empty one, throws appCheckUnavailable
    // before the body is encoded. Another status throws rejected(status), an answer without an
    // HTTP status invalidResponse; the provider's and the transport's own errors pass unchanged.
    QCoro::Task<void> post(QString path, int acceptedStatus, std::function<QByteArray()> encodeBody) const;

private:
    QUrl m_baseURL;
    std::shared_ptr<HttpTransport> m_transport;
    std::shared_ptr<AttestationTokenProvider> m_tokens;
};

} // namespace velmorant
