#pragma once

#include <QByteArray>
#include <QString>

#include <QCoroTask>

namespace velmorant {

// The outcome of one keychain step: `done` (with the item's bytes for a read), `absent` (no such
// item), or `failed` with the store's status code and its text.
struct KeychainResult
{
    enum class Kind { done, absent, failed };

    Kind kind = Kind::done;
    QByteArray data;
    int status = 0;
    QString message;

    static KeychainResult done(QByteArray data = {}) { return { Kind::done, std::move(data), 0, {} }; }
    static KeychainResult absent() { return { Kind::absent, {}, 0, {} }; }
    static KeychainResult failed(int status, QString message)
    {
        return { Kind::failed, {}, status, std::move(message) };
    }

    bool isDone() const { return kind == Kind::done; }
    bool isAbsent() const { return kind == Kind::absent; }
    bool isFailed() const { return kind == Kind::failed; }
};

// Generic secret items, each named by a service and an account. Calls may wait for the user to
// unlock the keychain, so they are tasks without a time-out.
class KeychainStore
{
public:
    virtual ~KeychainStore() = default;

    // done with the bytes, absent, or failed.
    virtual QCoro::Task<KeychainResult> read(QString service, QString account) = 0;
    // Creates the item or replaces its bytes: done or failed.
    virtual QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data) = 0;
    // done, absent, or failed.
    virtual QCoro::Task<KeychainResult> remove(QString service, QString account) = 0;
};

// A location that holds nothing and takes nothing: reads and removals find no item, writes fail.
class EmptyKeychainStore : public KeychainStore
{
public:
    QCoro::Task<KeychainResult> read(QString service, QString account) override;
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult> remove(QString service, QString account) override;
};

} // namespace velmorant
