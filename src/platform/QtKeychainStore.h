#pragma once

#include "platform/KeychainStore.h"

namespace velmorant {

// The desktop's keychain through QtKeychain (the Secret Service or KWallet on Linux), never its
// plaintext fallback. On the Secret Service an item has the schema "org.qt.keychain" with
// server = service and user = account. Jobs run on the thread that calls them.
class QtKeychainStore : public KeychainStore
{
public:
    QCoro::Task<KeychainResult> read(QString service, QString account) override;
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult> remove(QString service, QString account) override;
};

} // namespace velmorant
