#pragma once

#include "webview/WebEngineModule.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace velmorant::web {

enum class WebNavigationDecision {
    loadInPlace, // in this view
    openOutside, // handed to the desktop
    drop, // goes nowhere
};

// What the embedded pages may load: https on the known hosts in the main frame (loopback http too in
// builds with test hooks), https in subframes; a user's click elsewhere goes to the desktop when it is
// http(s), mailto or tel; everything else is dropped.
class WebNavigationRule
{
public:
    WebNavigationRule(QStringList knownHosts, bool allowLoopbackHttp);
    // Known hosts are those of the given pages.
    static WebNavigationRule forPages(const QList<QUrl> &pages, bool allowLoopbackHttp);

    WebNavigationDecision decide(const WebNavigation &navigation) const;
    // A main-frame load of this address stays in the view.
    bool loadsInPlace(const QUrl &url) const;

private:
    bool isAllowedTransport(const QUrl &url) const;

    QStringList m_knownHosts; // lower case
    bool m_allowLoopbackHttp;
};

} // namespace velmorant::web
