/*
 * Delivers queued instant-quote events and periodic client presence reports in the background. The
 * drain sends pending events oldest first; a repeatable refusal moves the event to a rejected
 * list, while any other failure stops the drain and schedules a single retry whose delay grows per
 * attempt up to an hour, and that retry restarts the drain. The presence loop sends a report, then
 * sleeps a random 270 to 330 seconds before the next. Sleeping loops hold the store only weakly,
 * so a wait never keeps it alive.
 */
#include "store/AppStore.h"

#include "service/AttestedSender.h"
#include "tradein/InstantQuoteEvent.h"

#include <QRandomGenerator>

#include <algorithm>

namespace velmorant {

namespace {

// A refusal the service will repeat: the event is kept aside instead of being sent again.
bool isRefusal(const AttestedSendError &error)
{
    // Only a rejected send with a status up to 499 counts, leaving out 401, 408 and 429 so they
    // are retried like other failures; 404 is a refusal while 429 or 503 is not.
    if (error.kind() != AttestedSendError::Kind::rejected)
        return false;
    const int status = error.status();
    return status <= 499 && status != 401 && status != 408 && status != 429;
}

} // namespace

void AppStore::startInstantQuoteEventDrain()
{
    // One drain at a time, and none for an empty queue.
    if (m_instantQuoteEventDrainTask.isRunning() || m_settings.pendingInstantQuoteEvents.empty())
        return;
    const CancellationToken token = m_instantQuoteEventDrainTask.start();
    startDetached([token](std::shared_ptr<AppStore> store) { return store->drainInstantQuoteEvents(token); });
}

// Runs holding the store (startDetached keeps it until the end).
QCoro::Task<void> AppStore::drainInstantQuoteEvents(CancellationToken token)
{
    const std::shared_ptr<InstantQuoteEventSending> sender = m_services.instantQuoteEventSender;
    while (!m_settings.pendingInstantQuoteEvents.empty()) {
        // Copied because the queue may change while the send is awaited.
        const InstantQuoteEvent event = m_settings.pendingInstantQuoteEvents.front();
        std::exception_ptr failure;
        try {
            QCoro::Task<void> sending = sender->send(event, m_settings.instantQuoteInstallationID);
            co_await std::move(sending);
        } catch (...) {
            failure = std::current_exception();
        }

        if (!failure) {
            const auto &pending = m_settings.pendingInstantQuoteEvents;
            // Removed only if it is still at the front, since the queue may have changed during
            // the send; a success also resets the retry backoff.
            if (!pending.empty() && pending.front().id == event.id) {
                updateSettings([](AppSettings &settings) {
                    settings.pendingInstantQuoteEvents.erase(settings.pendingInstantQuoteEvents.begin());
                });
                m_instantQuoteEventRetryAttempt = 0;
            }
            continue;
        }

        bool refused = false;
        try {
            // Rethrown only to tell an AttestedSendError from other exceptions; anything else
            // counts as a deferral.
            std::rethrow_exception(failure);
        } catch (const AttestedSendError &error) {
            refused = isRefusal(error);
        } catch (...) {
        }
        if (refused) {
            // One change, so a crash between saves cannot leave the event in both lists.
            updateSettings([&event](AppSettings &settings) {
                auto &pending = settings.pendingInstantQuoteEvents;
                pending.erase(std::remove_if(pending.begin(), pending.end(),
                                  [&event](const InstantQuoteEvent &queued) { return queued.id == event.id; }),
                    pending.end());
                settings.rejectedInstantQuoteEvents.push_back(event);
            });
            m_log.error(QStringLiteral("Instant quote event rejected and retained for review"));
            continue;
        }
        // A deferral stops the drain so later events stay queued behind the failed one until the
        // retry.
        m_log.error(QStringLiteral("Instant quote event delivery deferred"));
        scheduleInstantQuoteEventRetry();
        break;
    }
    // Marks the drain done so a later start can run.
    m_instantQuoteEventDrainTask.finish(token);
}

// Attempt 0 waits 60 seconds, attempt 3 waits 480, attempt 6 would be 3840 and is capped at 3600;
// the shift stops at 6, so higher attempts stay at 3600.
int AppStore::instantQuoteRetryDelaySeconds(int attempt)
{
    if (attempt < 0)
        return 0;
    return std::min(60 << std::min(attempt, 6), 3600);
}

void AppStore::scheduleInstantQuoteEventRetry()
{
    // At most one pending retry; further failures wait for it.
    if (m_instantQuoteEventRetryTask.isRunning())
        return;
    // Read before incrementing, so the first retry after a reset waits 60 seconds.
    const int delay = instantQuoteRetryDelaySeconds(m_instantQuoteEventRetryAttempt);
    ++m_instantQuoteEventRetryAttempt;
    const CancellationToken token = m_instantQuoteEventRetryTask.start();
    instantQuoteRetryDelay(weak_from_this(), m_services.clock, delay, token);
}

// Holds the store only weakly while it sleeps; the store's end cancels the token.
QCoro::Task<void> AppStore::instantQuoteRetryDelay(
    std::weak_ptr<AppStore> weakStore, std::shared_ptr<Clock> clock, int seconds, CancellationToken token)
{
    // A failed or cancelled sleep falls through to the cancellation check.
    try {
        QCoro::Task<void> sleeping = clock->sleep(seconds, token);
        co_await std::move(sleeping);
    } catch (...) {
    }
    if (token.isCancelled())
        co_return;
    const std::shared_ptr<AppStore> store = weakStore.lock();
    if (!store)
        co_return;
    // Finished before the drain starts, so a failing drain can schedule the next retry.
    store->m_instantQuoteEventRetryTask.finish(token);
    store->startInstantQuoteEventDrain();
}

void AppStore::startClientPresenceReporting()
{
    if (m_clientPresenceTask.isRunning())
        return;
    const CancellationToken token = m_clientPresenceTask.start();
    clientPresenceLoop(weak_from_this(), m_services.clock, token);
}

int AppStore::presenceIntervalSeconds(const std::function<quint64()> &draw)
{
    // 2^64 mod 61: products whose low half falls below it would favour the lower offsets.
    constexpr quint64 rejectBelow = 16;
    for (;;) {
        // The high 64 bits of draw() times 61 give an offset of 0 to 60, so 270 to 330 seconds; a
        // draw of 2^63 gives 300, while a draw of 0 leaves a low half of 0 and is redrawn.
        const unsigned __int128 product = static_cast<unsigned __int128>(draw()) * 61u;
        if (static_cast<quint64>(product) < rejectBelow)
            continue;
        return 270 + static_cast<int>(product >> 64);
    }
}

QCoro::Task<void> AppStore::clientPresenceLoop(
    std::weak_ptr<AppStore> weakStore, std::shared_ptr<Clock> clock, CancellationToken token)
{
    while (!token.isCancelled()) {
        double deadline = 0;
        {
            // The store is held only inside this block, so it is released before the sleep and the
            // loop ends once the store is gone.
            const std::shared_ptr<AppStore> store = weakStore.lock();
            if (!store)
                co_return;
            QCoro::Task<void> sending = store->sendClientPresenceReport();
            co_await std::move(sending);
            const auto &source = store->m_presenceRandom;
            // The next deadline counts from after the send finishes; m_presenceRandom replaces the
            // system generator when set.
            deadline = clock->uptime()
                + presenceIntervalSeconds(source ? source : [] { return QRandomGenerator::system()->generate64(); });
        }
        try {
            QCoro::Task<void> sleeping = clock->sleepUntil(deadline, token);
            co_await std::move(sleeping);
        } catch (...) {
        }
    }
}

QCoro::Task<void> AppStore::sendClientPresenceReport()
{
    const AppBundleInfo bundle = AppBundleInfo::main();
    ClientPresenceReport report;
    report.installationID = m_settings.instantQuoteInstallationID;
    // Setup until onboarding completes, then sell or buy by orvantaModeEnabled.
    report.mode = !m_settings.hasCompletedOnboarding ? ClientPresenceMode::setup
        : m_settings.orvantaModeEnabled              ? ClientPresenceMode::sell
                                                     : ClientPresenceMode::buy;
    report.appVersion = bundle.shortVersion.value_or(QStringLiteral("unknown"));
    report.appBuild = bundle.version.value_or(QStringLiteral("unknown"));

    const std::shared_ptr<ClientPresenceSending> sender = m_services.clientPresenceSender;
    bool failed = false;
    bool withoutAttestation = false;
    try {
        QCoro::Task<void> sending = sender->send(std::move(report));
        co_await std::move(sending);
    } catch (const AttestedSendError &error) {
        failed = true;
        withoutAttestation = error.kind() == AttestedSendError::Kind::appCheckUnavailable;
    } catch (...) {
        failed = true;
    }
    // Failures are only logged; the periodic loop keeps its schedule either way.
    if (!failed)
        co_return;
    // Without an attestation token every report fails the same way; say so once per run.
    if (withoutAttestation) {
        if (m_hasLoggedPresenceAttestationFailure)
            co_return;
        m_hasLoggedPresenceAttestationFailure = true;
    }
    m_log.error(QStringLiteral("Client presence delivery deferred"));
}

void AppStore::requestClientPresenceReport()
{
    // One-off report outside the periodic loop, holding the store until it finishes.
    startDetached([](std::shared_ptr<AppStore> store) { return store->sendClientPresenceReport(); });
}

} // namespace velmorant
