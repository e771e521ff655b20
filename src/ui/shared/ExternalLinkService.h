#pragma once

#include "core/DeviceProfile.h"
#include "tradein/SKURecords.h"
#include "tradein/TradeInIntakeAnswers.h"
#include "ui/shared/LinkConfig.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmorant {
class FileOpener;
}

namespace velmorant::ui {

// Every address outside the application: storefront pages, support contacts, outside pages and the
// storefront's trade-in checkout. Holds no state beyond its configuration; opening goes to the desktop.
class ExternalLinkService
{
public:
    enum class Destination {
        home,
        iCloudStorageRecommendations,
        appleAccountSignOut,
        findMy,
        eraseAllContentAndSettings,
        privacy,
        terms,
        acceptableUse,
        servicePlanTerms,
        liveChat,
        orderTracking,
        tradeIn,
        warranty,
        email,
        phone,
        remoteSupport,
        trustpilot,
        supportPage,
        returns,
        faq,
        legalTermsAndConditions,
        legalPrivacyPolicy,
        legalCookiePolicy,
        legalTermsOfUse,
        legalAcceptableUsePolicy,
        legalConsumerOrvantaTerms,
        legalBusinessOrvantaTerms,
        legalMobileTermsOfService,
        appPrivacyPolicy,
    };
    static constexpr int destinationCount = 29;

    // A query item as name and value, both unencoded.
    using QueryItem = std::pair<QString, QString>;

    ExternalLinkService(LinkConfig config, std::shared_ptr<FileOpener> opener);

    const LinkConfig &config() const { return m_config; }

    // The destination's address; none when it cannot be built or has no target on this system
    // (the system-settings panes).
    std::optional<QUrl> url(Destination destination) const;
    // Hands the address to the desktop; nothing without one.
    void open(Destination destination) const;
    // A new message to the support address with the subject and body filled in.
    void openSupportEmail(const QString &subject, const QString &body) const;
    // The mailto address openSupportEmail opens; none without a support address.
    std::optional<QUrl> supportEmailURL(const QString &subject, const QString &body) const;

    // The storefront's checkout for this computer: identifiers, metadata and condition answers in
    // the query, each name and value percent-encoded on its own. Always an address.
    QUrl tradeInCheckoutURL(const DeviceProfile &profile, const std::optional<SKUResolution> &resolution,
        const std::optional<TradeInIntakeAnswers> &intake, bool development) const;
    // Hands that checkout address to the desktop; nothing without a storefront.
    void openTradeInCheckout(const DeviceProfile &profile, const std::optional<SKUResolution> &resolution,
        const std::optional<TradeInIntakeAnswers> &intake, bool development) const;
    static std::vector<QueryItem> checkoutConditionQueryItems(
        const DeviceProfile &profile, const std::optional<TradeInIntakeAnswers> &answers);
    static QString checkoutFamily(const QString &modelName);

    // "n=v&n=v" with every name and value percent-encoded on its own ("+" as %2B, space as %20).
    static QByteArray encodedQuery(const std::vector<QueryItem> &items);

private:
    std::optional<QUrl> storefrontPage(
        const char *path, const char *query = nullptr, const char *fragment = nullptr) const;

    std::optional<QUrl> mailtoURL(const std::optional<QByteArray> &query) const;

    LinkConfig m_config;
    std::shared_ptr<FileOpener> m_opener;
};

} // namespace velmorant::ui
