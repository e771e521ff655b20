#pragma once

#include "platform/Error.h"

#include <QNetworkReply>

namespace velmorant {

// A transport failure with the URL-loading codes the application maps onto its own errors.
class NetworkError : public Error
{
public:
    enum Code : int {
        unknown = -1,
        cancelled = -999,
        badURL = -1000,
        timedOut = -1001,
        unsupportedURL = -1002,
        cannotFindHost = -1003,
        cannotConnectToHost = -1004,
        networkConnectionLost = -1005,
        dnsLookupFailed = -1006,
        httpTooManyRedirects = -1007,
        resourceUnavailable = -1008,
        notConnectedToInternet = -1009,
        badServerResponse = -1011,
        dataLengthExceedsMaximum = -1103,
        secureConnectionFailed = -1200,
    };

    NetworkError(Code code, QString description)
        : Error(std::move(description))
        , m_code(code)
    {
    }

    // Qt reports an abort for a time-out exactly as a cancel; the transport says which it was.
    static NetworkError fromReply(
        QNetworkReply::NetworkError error, const QString &errorString, bool abortedForTimeout);
    static Code codeFor(QNetworkReply::NetworkError error, bool abortedForTimeout);

    Code code() const { return m_code; }

private:
    Code m_code;
};

} // namespace velmorant
