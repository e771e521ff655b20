#pragma once

#include "platform/AttestationTokenProvider.h"
#include "platform/Error.h"

#include <optional>

namespace velmorant::test {

// Gives a fixed token, an empty text, or throws; counts the requests.
class FakeAttestationTokenProvider : public AttestationTokenProvider
{
public:
    static std::shared_ptr<FakeAttestationTokenProvider> giving(QString token)
    {
        auto provider = std::make_shared<FakeAttestationTokenProvider>();
        provider->token = std::move(token);
        return provider;
    }
    static std::shared_ptr<FakeAttestationTokenProvider> failing(QString description)
    {
        auto provider = std::make_shared<FakeAttestationTokenProvider>();
        provider->failure = std::move(description);
        return provider;
    }

    QCoro::Task<QString> currentToken() override
    {
        ++requests;
        if (failure)
            throw Error(*failure);
        co_return QString(token); // a named member would be moved from by QCoro's return_value
    }

    QString token;
    std::optional<QString> failure;
    int requests = 0;
};

} // namespace velmorant::test
