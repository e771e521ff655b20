#pragma once

// Pure readers of the evidence behind the two locks, each turning every failure into unavailable.

#include "core/DeviceLockCheck.h"
#include "core/DeviceLockCommandRunning.h"

#include <QByteArray>

namespace velmorant {

// Preference files are the user's to write; larger ones are not read.
inline constexpr qint64 maxPreferenceFileBytes = 1024 * 1024;

// The hardware report (JSON): "activation_lock_status" of its first entry.
DeviceLockEvidence parseActivationLockStatus(const DeviceLockCommandResult &result);
// The enrolment status: an "MDM enrollment: Yes/No" line.
DeviceLockEvidence parseMDMEnrollment(const DeviceLockCommandResult &result);
// The configuration profile list: any management-looking profile, or a plain list or none.
DeviceLockEvidence parseConfigurationProfiles(const DeviceLockCommandResult &result);
// The account preferences (property list): a non-empty "Accounts" array is a signed-in account.
DeviceLockEvidence readAppleAccountEvidence(const QByteArray &bytes);
// The find-my preferences (property list): "FMMEnabled" as a number or Boolean.
DeviceLockEvidence readFindMyEvidence(const QByteArray &bytes);

} // namespace velmorant
