#pragma once

#include <QString>
#include <QUrl>

namespace velmorant::ui {

// The outside addresses the application knows: the build's constants, or a test's own hosts.
struct LinkConfig
{
    QUrl storefrontOrigin; // scheme, host and port only
    QUrl developmentStorefrontOrigin; // the staff test checkout's storefront
    QString supportEmail;
    QString supportPhone; // as written, spaces allowed
    QUrl liveChatURL;
    QUrl remoteSupportURL;
    QUrl reviewURL;
    QUrl findMyURL;

    // The build's constants; an address that does not parse strictly is left empty.
    static LinkConfig fromBuild();
    // Scheme, host and port of an address; empty when it does not parse or has no host.
    static QUrl originOf(const QString &address);
    // The address parsed strictly; empty when it does not parse.
    static QUrl parsed(const QString &address);
};

} // namespace velmorant::ui
