/*
 * Turns any failure into one of a fixed set of error cases and gives each case a title and a
 * message for display. fromError passes our own errors through unchanged, maps network errors by
 * their code, and sends everything else to the unknown case with its description. The constructor
 * precomputes the text that what returns. toJson and fromJson write and read the error as an
 * object keyed by the case name.
 */
#include "core/AppAPIError.h"

#include "platform/Error.h"
#include "platform/NetworkError.h"

namespace velmorant {

// unknownText is kept only for the unknown case and dropped for every other. m_what is built last
// from the title and message; this works because m_case and m_text are declared, and so
// initialised, before it.
AppAPIError::AppAPIError(Case kind, QString unknownText)
    : m_case(kind)
    , m_text(kind == Case::unknown ? std::move(unknownText) : QString())
    , m_what(errorDescription().toUtf8())
{
}

static const QString &detailsNotMatched()
{
    // One shared string, built on first use, serves both invalidCredentials and noOrderFound.
    static const QString text = QStringLiteral(
        "We couldn't match those details. Check them and try again, or contact support if something looks wrong.");
    return text;
}

QString AppAPIError::title() const
{
    switch (m_case) {
    case Case::offline:
        return QStringLiteral("Offline");
    case Case::timeout:
        return QStringLiteral("Timed out");
    case Case::invalidCredentials:
        return QStringLiteral("Details not recognised");
    case Case::invalidDetails:
        return QStringLiteral("Check your details");
    case Case::noOrderFound:
        return QStringLiteral("No order found");
    case Case::noSKUMatch:
        return QStringLiteral("No SKU match");
    case Case::quoteUnavailable:
        return QStringLiteral("Quote unavailable");
    case Case::server:
        return QStringLiteral("Server problem");
    case Case::rateLimited:
        return QStringLiteral("Try again shortly");
    case Case::invalidResponse:
        return QStringLiteral("Unexpected response");
    case Case::cancelled:
        return QStringLiteral("Refresh cancelled");
    case Case::unknown:
        // unknown, and any value outside the listed cases, ends at the generic title below.
        break;
    }
    return QStringLiteral("Something went wrong");
}

QString AppAPIError::message() const
{
    switch (m_case) {
    case Case::offline:
        return QStringLiteral("Velmorant could not reach the API. Last saved results are still available.");
    case Case::timeout:
        return QStringLiteral("The API took too long to respond. Try again in a moment.");
    case Case::invalidCredentials:
    case Case::noOrderFound:
        return detailsNotMatched();
    case Case::invalidDetails:
        return QStringLiteral("Some details look incomplete or invalid. Update them and try again.");
    case Case::noSKUMatch:
        return QStringLiteral(
            "This model could not be matched to a trade-in SKU yet. You can continue manually in checkout.");
    case Case::quoteUnavailable:
        return QStringLiteral(
            "The condition-adjusted quote could not be calculated. Review the pricing details in Admin.");
    case Case::server:
        return QStringLiteral("Velmorant's API returned an error. Try again later or contact support.");
    case Case::rateLimited:
        return QStringLiteral("You're changing preferences quickly. Wait a moment, then try again.");
    case Case::invalidResponse:
        return QStringLiteral("Velmorant returned data the app could not read.");
    case Case::cancelled:
        return QStringLiteral("A newer refresh replaced this request.");
    case Case::unknown:
        break;
    }
    // For unknown, the stored text is shown when present. An unknown error with empty text, such
    // as fromError produces for a null pointer, gets the generic sentence instead.
    return m_text.isEmpty() ? QStringLiteral("The app could not complete that request.") : m_text;
}

QString AppAPIError::errorDescription() const
{
    return title() + QStringLiteral(": ") + message();
}

AppAPIError AppAPIError::fromError(const std::exception &error)
{
    // An AppAPIError, or any type derived from it, is returned as a copy with its case and text
    // intact.
    if (const auto *ours = dynamic_cast<const AppAPIError *>(&error))
        return *ours;
    if (const auto *network = dynamic_cast<const NetworkError *>(&error)) {
        switch (network->code()) {
        case NetworkError::notConnectedToInternet:
        case NetworkError::networkConnectionLost:
        case NetworkError::cannotConnectToHost:
        case NetworkError::cannotFindHost:
        case NetworkError::dnsLookupFailed:
            // All five connection failures collapse into offline, whose message points at saved
            // results.
            return AppAPIError(Case::offline);
        case NetworkError::timedOut:
            return AppAPIError(Case::timeout);
        case NetworkError::cancelled:
            return AppAPIError(Case::cancelled);
        case NetworkError::dataLengthExceedsMaximum:
            return AppAPIError(Case::invalidResponse);
        // Network codes not listed above keep their own description as the unknown text.
        default:
            return unknown(network->localizedDescription());
        }
    }
    if (const auto *described = dynamic_cast<const Error *>(&error))
        return unknown(described->localizedDescription());
    return unknown(QString::fromUtf8(error.what()));
}

AppAPIError AppAPIError::fromError(std::exception_ptr error)
{
    // Rethrowing is the only way to inspect what an exception_ptr holds; a null pointer skips this
    // and falls to the final return.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &caught) {
        return fromError(caught);
    } catch (...) {
    }
    // Reached for a null pointer or an exception not derived from std::exception; both become
    // unknown with empty text.
    return unknown({});
}

// For example, timeout becomes {"timeout":{}}, and unknown with text t becomes
// {"unknown":{"_0":t}}. A payload object is written even when it is empty, which fromJson relies
// on.
void toJson(JsonWriter &out, const AppAPIError &error)
{
    QJsonObject payload;
    if (error.kind() == AppAPIError::Case::unknown)
        payload.insert(u"_0", error.unknownText());
    out.setRaw(enumText(error.kind()), payload);
}

void fromJson(const JsonReader &in, AppAPIError &error)
{
    std::optional<AppAPIError::Case> found;
    QString foundKey;
    int count = 0;
    // Counts keys that name a case and ignores any other key. So {"server":{},"note":1} decodes as
    // server, while {"server":{},"timeout":{}} or an object with no case key throws.
    for (auto it = in.object().begin(); it != in.object().end(); ++it) {
        if (auto kind = enumFromText<AppAPIError::Case>(it.key())) {
            found = kind;
            foundKey = it.key();
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch,
            QStringLiteral("Invalid number of keys found, expected one."), in.path());
    const QJsonValue payload = in.object().value(foundKey);
    // The payload must be an object even for cases that carry nothing, matching what toJson
    // writes.
    if (!payload.isObject())
        json::typeMismatch(QStringLiteral("a keyed object"), payload, in.pathOf(foundKey));
    if (*found == AppAPIError::Case::unknown) {
        const QJsonObject object = payload.toObject();
        // Reads _0 through a reader placed at the case key, so a missing or mistyped _0 reports a
        // path inside the payload.
        error = AppAPIError::unknown(JsonReader(object, in.options(), in.pathOf(foundKey)).required<QString>(u"_0"));
    } else {
        error = AppAPIError(*found);
    }
}

} // namespace velmorant
