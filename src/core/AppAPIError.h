#pragma once

#include "core/JsonCoding.h"

#include <QByteArray>
#include <QString>

#include <exception>

namespace velmorant {

// The one error shown to the owner: every failure is converted into one of these cases.
class AppAPIError : public std::exception
{
public:
    enum class Case {
        offline,
        timeout,
        invalidCredentials,
        invalidDetails,
        noOrderFound,
        noSKUMatch,
        quoteUnavailable,
        server,
        rateLimited,
        invalidResponse,
        cancelled,
        unknown,
    };

    AppAPIError(Case kind = Case::unknown, QString unknownText = {});
    static AppAPIError unknown(QString text) { return AppAPIError(Case::unknown, std::move(text)); }

    // Any error to one of ours: ours unchanged, transport failures by their code,
    // anything else as unknown with its own description.
    static AppAPIError fromError(std::exception_ptr error);
    static AppAPIError fromError(const std::exception &error);

    Case kind() const { return m_case; }
    const QString &unknownText() const { return m_text; } // the payload of unknown, empty otherwise

    QString title() const;
    QString message() const;
    QString errorDescription() const; // "title: message"
    QString localizedDescription() const { return errorDescription(); }
    const char *what() const noexcept override { return m_what.constData(); }

    bool operator==(const AppAPIError &other) const { return m_case == other.m_case && m_text == other.m_text; }

private:
    Case m_case;
    QString m_text;
    QByteArray m_what;
};

template <> struct EnumTexts<AppAPIError::Case>
{
    using C = AppAPIError::Case;
    static constexpr std::array values {
        std::pair { C::offline, "offline" },
        std::pair { C::timeout, "timeout" },
        std::pair { C::invalidCredentials, "invalidCredentials" },
        std::pair { C::invalidDetails, "invalidDetails" },
        std::pair { C::noOrderFound, "noOrderFound" },
        std::pair { C::noSKUMatch, "noSKUMatch" },
        std::pair { C::quoteUnavailable, "quoteUnavailable" },
        std::pair { C::server, "server" },
        std::pair { C::rateLimited, "rateLimited" },
        std::pair { C::invalidResponse, "invalidResponse" },
        std::pair { C::cancelled, "cancelled" },
        std::pair { C::unknown, "unknown" },
    };
};

// One key, the case name; its value an object ({"_0": text} for unknown).
void toJson(JsonWriter &out, const AppAPIError &error);
void fromJson(const JsonReader &in, AppAPIError &error);

} // namespace velmorant
