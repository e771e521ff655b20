/*
 * Builds the real API client and enrolment service over two fake keychain stores, a fake HTTP
 * service, a manual clock and a swappable random source, so tests run real signing and enrolment
 * against scripted replies. Members initialise in declaration order, so api, built last by
 * makeAPI, sees every other member. activate performs the code request and verification and reads
 * back the stored installation record. failure and apiError turn a failed task or a service error
 * case into the AppAPIError value that tests compare against.
 */
#pragma once

#include "core/AppAPIError.h"
#include "core/Uuid.h"
#include "service/DeviceEnrollmentService.h"
#include "service/VelmorantAPI.h"
#include "support/Await.h"
#include "support/FakeKeychainStore.h"
#include "support/FakeServiceAPI.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace velmorant::test {

// The real client and enrolment service over fake keychains and the fake service.
struct ServiceAPIFixture : testing::Test
{
    FakeServiceAPI server;
    std::shared_ptr<FakeKeychainStore> current = std::make_shared<FakeKeychainStore>();
    std::shared_ptr<FakeKeychainStore> legacy = std::make_shared<FakeKeychainStore>();
    std::shared_ptr<DeviceEnrollmentService> enrollment = std::make_shared<DeviceEnrollmentService>(current, legacy);
    // The clock starts part-way through a second, so signed requests are expected to carry the
    // truncated whole second 1765000000.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(Date::fromUnixSeconds(1765000000.9));
    std::shared_ptr<HttpTransport> transport = std::make_shared<HttpTransport>();
    // Defaults to the system's secure source; tests reassign it to make key and nonce generation
    // fail.
    RequestSigner::RandomBytes randomBytes = [](int count) { return secureRandomBytes(count); };
    std::shared_ptr<VelmorantAPI> api = makeAPI();

    std::shared_ptr<VelmorantAPI> makeAPI(std::chrono::milliseconds timeout = VelmorantAPI::defaultTimeout)
    {
        // The lambda calls through this instead of copying randomBytes, so a test that reassigns
        // randomBytes changes what an already-built client draws.
        return std::make_shared<VelmorantAPI>(server.baseURL(),
            VelmorantAPI::Services { transport, enrollment, clock, [this](int count) { return randomBytes(count); } },
            timeout);
    }

    static RegistrationRequest registration(const QString &serial = QStringLiteral("C02ABC"))
    {
        return { QStringLiteral("owner@example.com"), serial, QStringLiteral("SW1A 1AA") };
    }

    static ContactPreferencesUpdateRequest preferenceChange(const QString &serial = QStringLiteral("C02ABC"))
    {
        ContactPreferencesUpdateRequest change;
        change.emailAddress = QStringLiteral("owner@example.com");
        change.serialNumber = serial;
        change.postCode = QStringLiteral("SW1A 1AA");
        return change;
    }

    // Request and verify a code; the installation ID the fake issued.
    QString activate(const QString &serial = QStringLiteral("C02ABC"))
    {
        const ActivationChallenge challenge = await(api->requestActivation(registration(serial)));
        await(api->verifyActivation(serial, challenge.challengeID, server.code));
        // The record is keyed by the upper-cased serial; when no record exists the result is an
        // empty string.
        return QString::fromUtf8(
            current->item(DeviceEnrollmentService::installationService(), serial.toUpper()).value_or(QByteArray()));
    }
};

// The error a task ends with, as the store would show it.
template <typename T> AppAPIError failure(QCoro::Task<T> task)
{
    const std::exception_ptr error = awaitError(std::move(task));
    // A task that succeeded records a test failure and returns a placeholder error, so the
    // caller's comparison also fails instead of crashing.
    if (!error) {
        ADD_FAILURE() << "the call did not fail";
        return AppAPIError::unknown(QStringLiteral("no failure"));
    }
    return AppAPIError::fromError(error);
}

inline AppAPIError apiError(VelmorantAPIError::Case kind)
{
    // Service error cases reach the app as unknown errors that carry the case's description, so
    // expectations compare against that text.
    return AppAPIError::unknown(VelmorantAPIError::description(kind));
}

} // namespace velmorant::test
