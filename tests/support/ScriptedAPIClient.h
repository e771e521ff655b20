/*
 * Stands in for the service API client in tests. Each asynchronous call first records its
 * arguments, then goes through the private answer coroutine. That coroutine awaits the operation's
 * script gate and any gate held for that call number, then takes the next queued answer.
 * Activation state is a set of upper-cased serial numbers: a verification that returns without
 * error adds one, clearActivation removes one, and hasActivation reads it. A test queues one
 * answer per call it expects, because a call that finds its queue empty throws a logic error.
 */
#pragma once

#include "core/AppAPIError.h"
#include "service/VelmorantAPIClient.h"
#include "support/Gate.h"

#include <QSet>
#include <QStringList>

#include <deque>
#include <exception>
#include <map>
#include <stdexcept>
#include <tuple>
#include <variant>
#include <vector>

namespace velmorant::test {

// A service API client answering from scripts: each call takes the next answer queued for its
// operation (a value or an error), after passing that operation's gate. Calls are recorded.
class ScriptedAPIClient : public VelmorantAPIClient
{
public:
    // An answer is either the value to return or an exception the call rethrows, so one queue
    // scripts successes and failures in the order calls take them.
    template <typename T> using Answer = std::variant<T, std::exception_ptr>;
    template <typename T> struct Script
    {
        std::deque<Answer<T>> answers;
        Gate gate;
        // Counts calls begun, including those still held at a gate, which is the numbering
        // callGates uses.
        int calls = 0;
        // Holds one call (numbered from 1) after the shared gate, so answers can come out of order.
        std::map<int, Gate> callGates;
    };

    bool hasActivation(const QString &serialNumber) const override
    {
        // Both sides are upper-cased, so "c02abc123" and "C02ABC123" name the same record.
        return activations.contains(serialNumber.toUpper());
    }
    QCoro::Task<void> loadActivation(QString serialNumber) override
    {
        // Logged before the gate is awaited, so a test sees a load that is still held.
        loads << serialNumber;
        auto passed = activationLoad.pass();
        co_await std::move(passed);
    }
    QCoro::Task<ActivationChallenge> requestActivation(RegistrationRequest request, CancellationToken token) override
    {
        // Recorded before answering, so the request is logged even when the answer waits or
        // throws.
        activationRequests.push_back(request);
        return answer(activation, token);
    }
    QCoro::Task<void> verifyActivation(
        QString serialNumber, QString challengeID, QString code, CancellationToken token) override
    {
        verifications.push_back({ serialNumber, challengeID, code });
        auto answered = answer(verification, token);
        co_await std::move(answered);
        // Reached only when the scripted answer did not throw, so a failed or cancelled
        // verification adds no activation.
        activations.insert(serialNumber.toUpper());
    }
    QCoro::Task<RegistrationResult> lookupOrder(RegistrationRequest request, CancellationToken token) override
    {
        lookups.push_back(request);
        return answer(lookup, token);
    }
    QCoro::Task<ContactPreferencesSnapshot> fetchNotificationPreferences(
        RegistrationRequest request, CancellationToken token) override
    {
        preferenceLoads.push_back(request);
        return answer(preferencesLoad, token);
    }
    QCoro::Task<ContactPreferencesSnapshot> updateNotificationPreferences(
        ContactPreferencesUpdateRequest request, CancellationToken token) override
    {
        preferenceUpdates.push_back(request);
        return answer(preferencesUpdate, token);
    }
    void clearActivation(const QString &serialNumber) override
    {
        cleared << serialNumber;
        activations.remove(serialNumber.toUpper());
    }

    QSet<QString> activations; // upper-case serial numbers with a record
    Gate activationLoad;
    QStringList loads;
    QStringList cleared;

    Script<ActivationChallenge> activation;
    Script<bool> verification; // the value is ignored
    Script<RegistrationResult> lookup;
    Script<ContactPreferencesSnapshot> preferencesLoad;
    Script<ContactPreferencesSnapshot> preferencesUpdate;

    std::vector<RegistrationRequest> activationRequests;
    std::vector<std::tuple<QString, QString, QString>> verifications;
    std::vector<RegistrationRequest> lookups;
    std::vector<RegistrationRequest> preferenceLoads;
    std::vector<ContactPreferencesUpdateRequest> preferenceUpdates;

private:
    template <typename T> static QCoro::Task<T> answer(Script<T> &script, CancellationToken token)
    {
        // The number is taken before any waiting, so it follows call order rather than release
        // order: the third call gets 3 and waits on callGates[3] even if the first two are still
        // held.
        const int call = ++script.calls;
        auto passed = script.gate.pass();
        co_await std::move(passed);
        if (const auto held = script.callGates.find(call); held != script.callGates.end()) {
            auto released = held->second.pass();
            co_await std::move(released);
        }
        // Cancellation is checked after both gates, so a token cancelled while a call waits yields
        // the cancelled error and leaves the queued answer for the next call.
        if (token.isCancelled())
            throw AppAPIError(AppAPIError::Case::cancelled);
        if (script.answers.empty())
            throw std::logic_error("no scripted answer left");
        Answer<T> next = std::move(script.answers.front());
        script.answers.pop_front();
        if (auto *error = std::get_if<std::exception_ptr>(&next))
            std::rethrow_exception(*error);
        co_return std::get<T>(std::move(next));
    }
};

} // namespace velmorant::test
