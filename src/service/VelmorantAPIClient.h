#pragma once

#include "platform/CancellationToken.h"
#include "service/ContactPreferences.h"
#include "service/RegistrationResult.h"
#include "service/ServiceAPIPayloads.h"

#include <QString>

#include <QCoroTask>

namespace velmorant {

// The maker's service API as the store uses it. Operations throw AppAPIError or
// VelmorantAPIError; a cancelled token ends them with AppAPIError::cancelled.
class VelmorantAPIClient
{
public:
    virtual ~VelmorantAPIClient() = default;

    // Synchronous, from memory: whether this serial number has an installation record.
    virtual bool hasActivation(const QString &serialNumber) const = 0;
    // The start-up load of this computer's record, which hasActivation answers from.
    virtual QCoro::Task<void> loadActivation(QString serialNumber) = 0;
    virtual QCoro::Task<ActivationChallenge> requestActivation(
        RegistrationRequest request, CancellationToken token = {})
        = 0;
    virtual QCoro::Task<void> verifyActivation(
        QString serialNumber, QString challengeID, QString code, CancellationToken token = {})
        = 0;
    virtual QCoro::Task<RegistrationResult> lookupOrder(RegistrationRequest request, CancellationToken token = {}) = 0;
    virtual QCoro::Task<ContactPreferencesSnapshot> fetchNotificationPreferences(
        RegistrationRequest request, CancellationToken token = {})
        = 0;
    virtual QCoro::Task<ContactPreferencesSnapshot> updateNotificationPreferences(
        ContactPreferencesUpdateRequest request, CancellationToken token = {})
        = 0;
    // Forgets the record at once; its deletion runs on by itself.
    virtual void clearActivation(const QString &serialNumber) = 0;
};

} // namespace velmorant
