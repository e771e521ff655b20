/*
 * Implements the location that holds nothing: reads and removals report the item absent, and every
 * write fails with status -1 and a read-only message.
 */
#include "platform/KeychainStore.h"

namespace velmorant {

QCoro::Task<KeychainResult> EmptyKeychainStore::read(QString, QString)
{
    co_return KeychainResult::absent();
}

QCoro::Task<KeychainResult> EmptyKeychainStore::write(QString, QString, QByteArray)
{
    co_return KeychainResult::failed(-1, QStringLiteral("This location is read-only."));
}

QCoro::Task<KeychainResult> EmptyKeychainStore::remove(QString, QString)
{
    co_return KeychainResult::absent();
}

} // namespace velmorant
