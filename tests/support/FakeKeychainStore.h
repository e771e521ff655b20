#pragma once

#include "platform/KeychainStore.h"
#include "support/Gate.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace velmorant::test {

// An in-memory keychain. Any step can be refused (for one item or for all), reads of an item
// can return altered bytes, and every call first passes `gate`, so a test can hold calls.
class FakeKeychainStore : public KeychainStore
{
public:
    enum class Step { read, write, remove };
    using Item = std::pair<QString, QString>; // service, account

    struct Call
    {
        Step step;
        QString service;
        QString account;
    };

    QCoro::Task<KeychainResult> read(QString service, QString account) override;
    QCoro::Task<KeychainResult> write(QString service, QString account, QByteArray data) override;
    QCoro::Task<KeychainResult> remove(QString service, QString account) override;

    // Refuses the step with this status, for one item or (empty account) every item of the service
    // (empty service: every item), until allow().
    void refuse(Step step, const QString &service = {}, const QString &account = {}, int status = 5);
    void allow() { m_refusals.clear(); }
    // Reads of the item return these bytes, whatever is stored.
    void alterReads(const QString &service, const QString &account, QByteArray bytes);

    std::map<Item, QByteArray> items;
    std::optional<QByteArray> item(const QString &service, const QString &account) const;
    std::vector<Call> calls;
    int count(Step step, const QString &service = {}) const;
    Gate gate;

private:
    std::optional<KeychainResult> refusal(Step step, const QString &service, const QString &account) const;

    struct Refusal
    {
        Step step;
        QString service;
        QString account;
        int status;
    };
    std::vector<Refusal> m_refusals;
    std::map<Item, QByteArray> m_alteredReads;
};

} // namespace velmorant::test
