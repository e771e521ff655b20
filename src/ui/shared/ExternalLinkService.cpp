/*
 * Turns destinations and device details into external addresses and hands them to a FileOpener.
 * url maps each Destination to one of three things: a storefront page that storefrontPage builds
 * from the configured origin with a fixed path, query and fragment; an address taken as-is from
 * LinkConfig; or none. open and openSupportEmail open only what comes back. tradeInCheckoutURL
 * builds the trade-in checkout on its own path. It looks up year, size and family in two static
 * tables, falls back to checkoutFamily, and adds condition answers from
 * checkoutConditionQueryItems. Every item is then percent-encoded through encodedQuery.
 */
#include "ui/shared/ExternalLinkService.h"

#include "platform/FileOpener.h"
#include "tradein/TradeInConditionGrade.h"

#include <QRegularExpression>

namespace velmorant::ui {

namespace {

// Already in encoded form and appended byte for byte after "?", so it must stay valid under strict
// parsing.
constexpr const char *trackingQuery = "utm_source=velmorant&utm_medium=app&utm_campaign=retention";
// The checkout path that tradeInCheckoutURL appends to the chosen origin, with a trailing slash,
// before its "?".
constexpr const char *checkoutPath = "/orvanta/checkout/";

// Values copied verbatim into the d_year, size and family query items; an empty size string sends
// an empty size value.
struct TradeInMetadata
{
    const char *year;
    const char *size;
    const char *family;
};

struct MetadataRow
{
    const char *key;
    TradeInMetadata metadata;
};

// Consulted only when a resolution carries a mapping, keyed by its product ID. The search is
// linear and the first matching row wins.
constexpr MetadataRow metadataByProductID[] = {
    { "6107", { "2025", "13", "macbook air" } },
    { "6013", { "2024", "", "mac mini" } },
    { "5855", { "2023", "14", "macbook pro" } },
    { "5455", { "2021", "24", "imac" } },
    { "5526", { "2021", "16", "macbook pro" } },
    { "7627", { "2025", "11", "ipad pro" } },
    { "6206", { "2024", "", "iphone" } },
    { "5564", { "2022", "", "mac studio" } },
    { "7691", { "2026", "13", "macbook neo" } },
    { "6180", { "2025", "13", "ipad air" } },
};

// Fallback keyed by the profile's model identifier, used when there is no mapping or the product
// ID has no row.
constexpr MetadataRow metadataByModelIdentifier[] = {
    { "Mac15,6", { "2023", "14", "macbook pro" } },
};

// N is deduced from the array reference, so both tables of different lengths share one search. The
// match is exact and case-sensitive against the Latin-1 key, and the result is nullptr when no row
// matches.
template <std::size_t N> const TradeInMetadata *findMetadata(const MetadataRow (&rows)[N], const QString &key)
{
    for (const MetadataRow &row : rows) {
        if (key == QLatin1String(row.key))
            return &row.metadata;
    }
    return nullptr;
}

// Lowercase "yes"/"no" is the value form the checkout query items use for every yes-or-no answer.
QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

ExternalLinkService::ExternalLinkService(LinkConfig config, std::shared_ptr<FileOpener> opener)
    : m_config(std::move(config))
    , m_opener(std::move(opener))
{
}

// Appends raw bytes to the encoded origin and then reparses the whole in strict mode, so a path,
// query or fragment with invalid characters yields none. A null query or fragment is left out
// entirely, but an empty non-null one still adds its bare "?" or "#". An empty origin yields none
// before any parsing.
std::optional<QUrl> ExternalLinkService::storefrontPage(const char *path, const char *query, const char *fragment) const
{
    if (m_config.storefrontOrigin.isEmpty())
        return std::nullopt;
    QByteArray text = m_config.storefrontOrigin.toEncoded() + path;
    if (query)
        text += QByteArray("?") + query;
    if (fragment)
        text += QByteArray("#") + fragment;
    const QUrl url = QUrl::fromEncoded(text, QUrl::StrictMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

std::optional<QUrl> ExternalLinkService::url(Destination destination) const
{
    // A configured address is used only when it is both valid and non-empty, so a
    // default-constructed QUrl in the configuration means no destination.
    const auto given
        = [](const QUrl &url) { return url.isValid() && !url.isEmpty() ? std::optional(url) : std::nullopt; };
    switch (destination) {
    case Destination::home:
        // An empty path gives the origin itself.
        return storefrontPage("");
    // The system-settings panes have no counterpart here.
    case Destination::iCloudStorageRecommendations:
    case Destination::appleAccountSignOut:
    case Destination::eraseAllContentAndSettings:
        return std::nullopt;
    case Destination::findMy:
        return given(m_config.findMyURL);
    case Destination::privacy:
        return storefrontPage("/privacy-policy", trackingQuery);
    case Destination::terms:
        return storefrontPage("/terms-of-use", trackingQuery);
    case Destination::acceptableUse:
        return storefrontPage("/acceptable-use-policy", trackingQuery);
    case Destination::servicePlanTerms:
        return storefrontPage("/service-plan-terms-conditions", trackingQuery);
    case Destination::liveChat:
        return given(m_config.liveChatURL);
    case Destination::orderTracking:
        return storefrontPage("/guest-order-details/", trackingQuery);
    case Destination::tradeIn:
        // The step item goes ahead of the tracking items. The temporary QByteArray lives until the
        // end of the full expression, so its constData stays valid for the whole storefrontPage
        // call.
        return storefrontPage("/orvanta/checkout", (QByteArray("step=range&") + trackingQuery).constData());
    case Destination::warranty:
        // The third argument becomes the "#" fragment after the query.
        return storefrontPage("/warranty/", trackingQuery, "form-section");
    case Destination::email:
        return mailtoURL(std::nullopt);
    case Destination::phone: {
        QString number = m_config.supportPhone;
        // All whitespace is stripped so a number written with spaces still forms one strict tel:
        // address; a number that is empty after stripping gives none.
        number.remove(QRegularExpression(QStringLiteral("\\s")));
        if (number.isEmpty())
            return std::nullopt;
        return given(QUrl(QStringLiteral("tel:") + number, QUrl::StrictMode));
    }
    case Destination::remoteSupport:
        return given(m_config.remoteSupportURL);
    case Destination::trustpilot:
        return given(m_config.reviewURL);
    case Destination::supportPage:
        return storefrontPage("/support/");
    case Destination::returns:
        return storefrontPage("/returns/");
    case Destination::faq:
        return storefrontPage("/frequently-asked-questions/");
    case Destination::legalTermsAndConditions:
        return storefrontPage("/terms-and-conditions/");
    case Destination::legalPrivacyPolicy:
        return storefrontPage("/privacy-policy/");
    case Destination::legalCookiePolicy:
        return storefrontPage("/cookie-policy/");
    case Destination::legalTermsOfUse:
        return storefrontPage("/terms-of-use/");
    case Destination::legalAcceptableUsePolicy:
        return storefrontPage("/acceptable-use-policy/");
    case Destination::legalConsumerOrvantaTerms:
        return storefrontPage("/consumer-orvanta-terms-conditions/");
    case Destination::legalBusinessOrvantaTerms:
        return storefrontPage("/business-orvanta-terms-conditions/");
    case Destination::legalMobileTermsOfService:
        return storefrontPage("/mobile-terms-of-service/");
    case Destination::appPrivacyPolicy:
        return storefrontPage("/velmorant-app-privacy-policy/");
    }
    // Reached only for a value outside the enumerators, such as an integer cast to Destination.
    return std::nullopt;
}

void ExternalLinkService::open(Destination destination) const
{
    // With no address this is a silent no-op; nothing is reported to the caller.
    if (const std::optional<QUrl> address = url(destination))
        m_opener->open(*address);
}

std::optional<QUrl> ExternalLinkService::mailtoURL(const std::optional<QByteArray> &query) const
{
    // Trimmed first, so a configured address made only of whitespace counts as none.
    const QString address = m_config.supportEmail.trimmed();
    if (address.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    if (query)
        url.setQuery(QString::fromLatin1(*query), QUrl::StrictMode);
    return url.isValid() ? std::optional(url) : std::nullopt;
}

std::optional<QUrl> ExternalLinkService::supportEmailURL(const QString &subject, const QString &body) const
{
    // Subject comes before body in the query. Each is encoded on its own, so "&" or "=" inside the
    // text cannot split an item.
    return mailtoURL(encodedQuery({ { QStringLiteral("subject"), subject }, { QStringLiteral("body"), body } }));
}

void ExternalLinkService::openSupportEmail(const QString &subject, const QString &body) const
{
    if (const std::optional<QUrl> address = supportEmailURL(subject, body))
        m_opener->open(*address);
}

// Uses toPercentEncoding's defaults, which leave only unreserved characters bare. For example, the
// items ("a b", "x+y") and ("n", "") give "a%20b=x%2By&n=". An empty list gives an empty array.
QByteArray ExternalLinkService::encodedQuery(const std::vector<QueryItem> &items)
{
    QByteArray query;
    for (const QueryItem &item : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return query;
}

// Maps the model names it knows to the checkout's lowercase family words, with two names folding
// into one family. Any other name is simply lowercased, so every input yields some family.
QString ExternalLinkService::checkoutFamily(const QString &modelName)
{
    if (modelName == QLatin1String("MacBook Air"))
        return QStringLiteral("macbook air");
    if (modelName == QLatin1String("MacBook Pro"))
        return QStringLiteral("macbook pro");
    if (modelName == QLatin1String("Mac mini"))
        return QStringLiteral("mac mini");
    if (modelName == QLatin1String("Mac Studio"))
        return QStringLiteral("mac studio");
    if (modelName == QLatin1String("Mac Pro"))
        return QStringLiteral("mac pro");
    if (modelName == QLatin1String("iMac") || modelName == QLatin1String("iMac Pro"))
        return QStringLiteral("imac");
    return modelName.toLower();
}

std::vector<ExternalLinkService::QueryItem> ExternalLinkService::checkoutConditionQueryItems(
    const DeviceProfile &profile, const std::optional<TradeInIntakeAnswers> &answers)
{
    std::vector<QueryItem> items;
    // Without intake answers the checkout carries no condition items at all.
    if (!answers)
        return items;
    // Which items apply depends on the model name: prefix-matched names get the battery and input
    // questions, and the three named models are treated as having no screen item.
    const bool isMacBook = profile.modelName.startsWith(QLatin1String("MacBook"));
    const bool hasScreen = profile.modelName != QLatin1String("Mac mini")
        && profile.modelName != QLatin1String("Mac Studio") && profile.modelName != QLatin1String("Mac Pro");
    if (answers->bodyCondition)
        items.emplace_back(QStringLiteral("body_condition"), capitalizedText(*answers->bodyCondition));
    // Each answer is added only when it is present, so unanswered questions are omitted rather
    // than sent empty.
    if (hasScreen && answers->screenCondition)
        items.emplace_back(QStringLiteral("screen_condition"), capitalizedText(*answers->screenCondition));
    if (isMacBook && answers->batteryCondition) {
        // Only the good and bad battery grades produce an item; any other grade adds nothing.
        if (*answers->batteryCondition == AutomaticBatteryGrade::good)
            items.emplace_back(QStringLiteral("battery_condition"), QStringLiteral("Good"));
        else if (*answers->batteryCondition == AutomaticBatteryGrade::bad)
            items.emplace_back(QStringLiteral("battery_condition"), QStringLiteral("Bad"));
    }
    if (answers->systemFunctions)
        items.emplace_back(QStringLiteral("device_functions"), yesNo(*answers->systemFunctions));
    if (isMacBook && answers->trackpadWorks)
        items.emplace_back(QStringLiteral("trackpad_works"), yesNo(*answers->trackpadWorks));
    if (isMacBook && answers->keyboardWorks)
        items.emplace_back(QStringLiteral("keyboard_works"), yesNo(*answers->keyboardWorks));
    if (isMacBook && answers->britishKeyboard)
        items.emplace_back(QStringLiteral("british_keyboard"), yesNo(*answers->britishKeyboard));
    if (answers->chargerIncluded)
        items.emplace_back(QStringLiteral("power_or_charger_included"), yesNo(*answers->chargerIncluded));
    return items;
}

void ExternalLinkService::openTradeInCheckout(const DeviceProfile &profile,
    const std::optional<SKUResolution> &resolution, const std::optional<TradeInIntakeAnswers> &intake,
    bool development) const
{
    // tradeInCheckoutURL falls back to a bare path without a host, which is why the host is
    // checked here.
    const QUrl checkout = tradeInCheckoutURL(profile, resolution, intake, development);
    // Without a storefront there is only a bare path, which opens nothing.
    if (!checkout.host().isEmpty())
        m_opener->open(checkout);
}

QUrl ExternalLinkService::tradeInCheckoutURL(const DeviceProfile &profile,
    const std::optional<SKUResolution> &resolution, const std::optional<TradeInIntakeAnswers> &intake,
    bool development) const
{
    // Without a resolution or mapping, every identifier item is taken from a default-constructed
    // identifier set.
    const std::optional<SKUIDMapping> mapping = resolution ? resolution->mapping : std::nullopt;
    const SKUIdentifierSet identifiers = mapping ? mapping->identifiers : SKUIdentifierSet {};

    // The product-ID table is tried only when a mapping exists; the model-identifier table is
    // tried otherwise or when that lookup fails.
    const TradeInMetadata *metadata = mapping ? findMetadata(metadataByProductID, identifiers.productID) : nullptr;
    if (!metadata)
        metadata = findMetadata(metadataByModelIdentifier, profile.modelIdentifier);
    const QString year = metadata ? QLatin1String(metadata->year) : QString();
    const QString size = metadata ? QLatin1String(metadata->size) : QString();
    // Without metadata, year and size go out empty, but family is still derived from the model
    // name.
    const QString family = metadata ? QLatin1String(metadata->family) : checkoutFamily(profile.modelName);

    // The list order is the order of the query items; a serial number of "Unknown" is sent as an
    // empty value.
    std::vector<QueryItem> items {
        { QStringLiteral("d_model"), identifiers.productID },
        { QStringLiteral("processor"), identifiers.cpuID },
        { QStringLiteral("graphics"), identifiers.gpuID },
        { QStringLiteral("memory"), identifiers.memoryID },
        { QStringLiteral("storage"), identifiers.storage1ID },
        { QStringLiteral("colour"), identifiers.colourID },
        { QStringLiteral("serial"),
            profile.serialNumber == QLatin1String("Unknown") ? QString() : profile.serialNumber },
        { QStringLiteral("d_year"), year },
        { QStringLiteral("size"), size },
        { QStringLiteral("family"), family },
    };
    for (QueryItem &item : checkoutConditionQueryItems(profile, intake))
        items.push_back(std::move(item));
    // Always the last item, after any condition items.
    items.emplace_back(QStringLiteral("disable_db_logging"), QStringLiteral("true"));

    // Both hosts are https origins (the development one may be loopback http in test builds): the
    // query carries the serial number.
    const QUrl &origin = development ? m_config.developmentStorefrontOrigin : m_config.storefrontOrigin;
    const QByteArray base = origin.toEncoded() + checkoutPath;
    // The full address is used only when it parses strictly and the origin has a host; otherwise
    // only the origin plus checkout path is returned, with no query.
    const QUrl url = QUrl::fromEncoded(base + '?' + encodedQuery(items), QUrl::StrictMode);
    if (url.isValid() && !origin.host().isEmpty())
        return url;
    return QUrl::fromEncoded(base);
}

} // namespace velmorant::ui
