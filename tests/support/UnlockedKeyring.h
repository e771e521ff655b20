#pragma once

#include "support/PrivateBus.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace velmorant::test {

// An unlocked gnome-keyring (secrets only) on a private session bus, in temporary folders of its
// own. It owns "org.freedesktop.secrets" before the constructor returns: until then the bus would
// start a keyring of its own, with no unlocked collection.
class UnlockedKeyring
{
public:
    explicit UnlockedKeyring(PrivateBus &bus);
    ~UnlockedKeyring();
    UnlockedKeyring(const UnlockedKeyring &) = delete;
    UnlockedKeyring &operator=(const UnlockedKeyring &) = delete;

    // Why the keyring is not running; null when it is.
    const char *skipReason() const { return m_skipReason; }

    // The Secret Service's own answer: how many items carry QtKeychain's attributes for this
    // service and account (-1 when it does not answer).
    int itemsMatching(const QString &service, const QString &account);

private:
    PrivateBus &m_bus;
    QTemporaryDir m_home;
    QProcess m_daemon;
    const char *m_skipReason = nullptr;
};

} // namespace velmorant::test
