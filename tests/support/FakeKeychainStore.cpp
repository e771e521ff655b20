/*
 * Keeps keychain items in a map keyed by service and account, so a test can inspect and seed them
 * directly. Each of read, write and remove first waits at gate, then records the call, then checks
 * the refusals, and only then touches the items. A refused step never changes the map. A read
 * returns altered bytes in place of anything stored, and a remove reports absent when there was
 * nothing to erase.
 */
#include "support/FakeKeychainStore.h"

#include <algorithm>

namespace velmorant::test {

// Refusals pile up until allow(); when several match a call, the one added first decides the
// status.
void FakeKeychainStore::refuse(Step step, const QString &service, const QString &account, int status)
{
    m_refusals.push_back({ step, service, account, status });
}

void FakeKeychainStore::alterReads(const QString &service, const QString &account, QByteArray bytes)
{
    m_alteredReads[{ service, account }] = std::move(bytes);
}

std::optional<QByteArray> FakeKeychainStore::item(const QString &service, const QString &account) const
{
    const auto found = items.find({ service, account });
    if (found == items.end())
        return std::nullopt;
    return found->second;
}

// An empty service counts calls to every service. Refused calls count too, because they are
// recorded before the refusal check.
int FakeKeychainStore::count(Step step, const QString &service) const
{
    return int(std::count_if(calls.begin(), calls.end(),
        [&](const Call &call) { return call.step == step && (service.isEmpty() || call.service == service); }));
}

// An empty service or account in a refusal matches any value, so refuse(Step::read) with no other
// arguments refuses every read.
std::optional<KeychainResult> FakeKeychainStore::refusal(
    Step step, const QString &service, const QString &account) const
{
    for (const Refusal &refusal : m_refusals) {
        if (refusal.step == step && (refusal.service.isEmpty() || refusal.service == service)
            && (refusal.account.isEmpty() || refusal.account == account))
            return KeychainResult::failed(refusal.status, QStringLiteral("refused by the test"));
    }
    return std::nullopt;
}

QCoro::Task<KeychainResult> FakeKeychainStore::read(QString service, QString account)
{
    // The gate comes before recording, so a call held at the gate does not yet appear in calls.
    co_await gate.pass();
    calls.push_back({ Step::read, service, account });
    if (auto refused = refusal(Step::read, service, account))
        co_return *refused;
    // Altered bytes win even when nothing is stored, so such a read succeeds instead of reporting
    // absent.
    const auto altered = m_alteredReads.find({ service, account });
    if (altered != m_alteredReads.end())
        co_return KeychainResult::done(altered->second);
    if (const auto stored = item(service, account))
        co_return KeychainResult::done(*stored);
    co_return KeychainResult::absent();
}

QCoro::Task<KeychainResult> FakeKeychainStore::write(QString service, QString account, QByteArray data)
{
    co_await gate.pass();
    calls.push_back({ Step::write, service, account });
    if (auto refused = refusal(Step::write, service, account))
        co_return *refused;
    // A write to an existing item replaces its bytes.
    items[{ service, account }] = data;
    co_return KeychainResult::done();
}

QCoro::Task<KeychainResult> FakeKeychainStore::remove(QString service, QString account)
{
    co_await gate.pass();
    calls.push_back({ Step::remove, service, account });
    if (auto refused = refusal(Step::remove, service, account))
        co_return *refused;
    // erase returns the number removed, 0 or 1, which picks between done and absent.
    co_return items.erase({ service, account }) ? KeychainResult::done() : KeychainResult::absent();
}

} // namespace velmorant::test
