#pragma once

#include "platform/HttpTransport.h"
#include "service/AdminPanelAccessService.h"
#include "service/ClientPresenceSending.h"
#include "service/DeviceEnrollmentService.h"
#include "service/InstantQuoteEventSending.h"
#include "service/VelmorantAPI.h"
#include "support/AppStoreFixture.h"
#include "support/FakeAttestationTokenProvider.h"
#include "support/FakeKeychainStore.h"
#include "support/FakeServiceAPI.h"

#include <cmath>
#include <memory>

namespace velmorant::test {

// The application store with the clients the factory builds, over one HTTP transport to the fake
// service API on loopback: the API client with its enrolment service, the admin-panel check, the
// presence and quote-event senders. The keychain is in memory and the attestation token exists
// only here. Every launch builds new clients on the same keychain and settings file, as a
// relaunch does. The fake checks signed timestamps against the manual clock.
class LiveClientsStoreFixture : public AppStoreFixture
{
protected:
    void SetUp() override
    {
        AppStoreFixture::SetUp();
        server.clockSeconds = [clock = clock] { return qint64(std::floor(clock->now().unixSeconds())); };
        tokens->token = QString::fromLatin1(server.attestationToken);
    }

    AppStore::Dependencies liveClientDependencies()
    {
        const RequestSigner::RandomBytes randomBytes = [](int count) { return secureRandomBytes(count); };
        const auto enrollment = std::make_shared<DeviceEnrollmentService>(keychain, legacyKeychain);
        const std::weak_ptr<FakeDeviceInfoProvider> profile = device;
        const auto serialNumber = [profile] {
            const auto provider = profile.lock();
            return provider ? provider->profile.serialNumber : QString();
        };
        AppStore::Dependencies deps = dependencies();
        deps.api = std::make_shared<VelmorantAPI>(server.baseURL(),
            VelmorantAPI::Services { transport, enrollment, clock, randomBytes }, VelmorantAPI::defaultTimeout);
        deps.adminPanelAccessChecker = std::make_shared<AdminPanelAccessService>(server.baseURL(), transport,
            AdminPanelAccessService::defaultTimeout,
            AdminPanelAccessService::Signing { enrollment, clock, randomBytes, serialNumber });
        deps.instantQuoteEventSender
            = std::make_shared<FirebaseInstantQuoteEventSender>(server.baseURL(), transport, tokens);
        deps.clientPresenceSender = std::make_shared<FirebaseClientPresenceSender>(server.baseURL(), transport, tokens);
        return deps;
    }

    // Starts a store on the saved settings and waits for its start-up hand-over of the reminders,
    // which follows the load of this computer's installation record.
    void launchLive(AppStore::Dependencies deps)
    {
        const std::size_t handOvers = reminderService->calls.size();
        appStore = AppStore::create(std::move(deps));
        ASSERT_TRUE(processEventsUntil([&] { return reminderService->calls.size() > handOvers; }));
    }

    // Ends the store as a quit does, every settings save on disk first.
    void quit()
    {
        auto flushed = appStore->settingsFlushed();
        await(std::move(flushed));
        appStore.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakeServiceAPI server;
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();
    std::shared_ptr<FakeKeychainStore> keychain = std::make_shared<FakeKeychainStore>();
    std::shared_ptr<FakeKeychainStore> legacyKeychain = std::make_shared<FakeKeychainStore>();
    std::shared_ptr<FakeAttestationTokenProvider> tokens = std::make_shared<FakeAttestationTokenProvider>();
};

} // namespace velmorant::test
