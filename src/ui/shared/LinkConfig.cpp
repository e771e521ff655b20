/*
 * Fills a LinkConfig from the build's constant strings. Each address is parsed strictly. The two
 * storefront entries are further cut down to their scheme, host and port, and are kept only when
 * the HTTP transport accepts that origin.
 */
#include "ui/shared/LinkConfig.h"

#include "BuildConfig.h"
#include "platform/HttpTransport.h"

namespace velmorant::ui {

QUrl LinkConfig::parsed(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    // A string that fails strict parsing gives an empty URL, never a partly parsed one.
    return url.isValid() ? url : QUrl();
}

QUrl LinkConfig::originOf(const QString &address)
{
    const QUrl url = parsed(address);
    // An address that does not parse, or has no host, has no origin.
    if (url.host().isEmpty())
        return {};
    QUrl origin;
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // port() is -1 when the address names no port, so the origin is then left without an explicit
    // port.
    origin.setPort(url.port());
    return origin;
}

namespace {

// The storefronts take the serial number in the checkout: https only (loopback http in test builds).
QUrl storefrontOriginOf(const char *address)
{
    const QUrl origin = LinkConfig::originOf(QString::fromUtf8(address));
    // A storefront origin the transport would not accept becomes an empty URL.
    return HttpTransport::isAllowedURL(origin) ? origin : QUrl();
}

} // namespace

LinkConfig LinkConfig::fromBuild()
{
    return LinkConfig {
        .storefrontOrigin = storefrontOriginOf(BuildConfig::storefrontUrl),
        .developmentStorefrontOrigin = storefrontOriginOf(BuildConfig::devStorefrontUrl),
        .supportEmail = QString::fromUtf8(BuildConfig::supportEmail),
        .supportPhone = QString::fromUtf8(BuildConfig::supportPhone),
        .liveChatURL = parsed(QString::fromUtf8(BuildConfig::liveChatUrl)),
        .remoteSupportURL = parsed(QString::fromUtf8(BuildConfig::remoteSupportUrl)),
        .reviewURL = parsed(QString::fromUtf8(BuildConfig::reviewUrl)),
        .findMyURL = parsed(QString::fromUtf8(BuildConfig::findMyUrl)),
    };
}

} // namespace velmorant::ui
