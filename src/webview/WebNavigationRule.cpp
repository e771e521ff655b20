/*
 * Sorts each navigation of the embedded pages into loading in the view, opening on the desktop or
 * dropping it. Hosts are lowered once when the rule is built, and each address's host is lowered
 * before comparing, so the match ignores case. Subframes are judged on transport alone, main
 * frames also on the known hosts, and only main-frame loads the user started may leave the view.
 */
#include "webview/WebNavigationRule.h"

#include "platform/HttpTransport.h"

namespace velmorant::web {

WebNavigationRule::WebNavigationRule(QStringList knownHosts, bool allowLoopbackHttp)
    : m_allowLoopbackHttp(allowLoopbackHttp)
{
    // Empty hosts are skipped: an allowed address always has a host, so an empty entry could never
    // match.
    for (const QString &host : knownHosts) {
        if (!host.isEmpty())
            m_knownHosts.append(host.toLower());
    }
}

WebNavigationRule WebNavigationRule::forPages(const QList<QUrl> &pages, bool allowLoopbackHttp)
{
    QStringList hosts;
    for (const QUrl &page : pages) {
        if (page.isValid())
            hosts.append(page.host());
    }
    return WebNavigationRule(hosts, allowLoopbackHttp);
}

bool WebNavigationRule::isAllowedTransport(const QUrl &url) const
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    // Plain http passes only with the flag set and a host that HttpTransport::isLoopbackHost
    // accepts; any other scheme fails.
    return m_allowLoopbackHttp && scheme == QLatin1String("http") && HttpTransport::isLoopbackHost(url.host());
}

bool WebNavigationRule::loadsInPlace(const QUrl &url) const
{
    return isAllowedTransport(url) && m_knownHosts.contains(url.host().toLower());
}

WebNavigationDecision WebNavigationRule::decide(const WebNavigation &navigation) const
{
    const QUrl &url = navigation.url;
    // A subframe is never handed to the desktop: an allowed transport loads on any host, anything
    // else is dropped.
    if (!navigation.isMainFrame)
        return isAllowedTransport(url) ? WebNavigationDecision::loadInPlace : WebNavigationDecision::drop;
    if (loadsInPlace(url))
        return WebNavigationDecision::loadInPlace;
    // An address that is not a known host and was reached without the user's click goes nowhere,
    // whatever its scheme.
    if (!navigation.userInitiated || !url.isValid())
        return WebNavigationDecision::drop;
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
    // A bare "mailto:" or "tel:" with an empty path is dropped.
    const bool contact = (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) && !url.path().isEmpty();
    return web || contact ? WebNavigationDecision::openOutside : WebNavigationDecision::drop;
}

} // namespace velmorant::web
