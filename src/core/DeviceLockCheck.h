#pragma once

#include "core/Date.h"

#include <initializer_list>
#include <optional>

namespace velmorant {

// The verdict for one lock.
enum class DeviceLockStatus { locked, unlocked, unavailable };

// What one probe found: the lock on, off, or no answer.
enum class DeviceLockEvidence { active, inactive, unavailable };

// One completed check of the account lock and the device-management lock.
struct DeviceLockCheckResult
{
    DeviceLockStatus iCloud = DeviceLockStatus::unavailable;
    DeviceLockStatus deviceManagement = DeviceLockStatus::unavailable;
    Date checkedAt;

    bool operator==(const DeviceLockCheckResult &) const = default;
};

// The store's view of the check: none run yet, one running, or the last result.
class DeviceLockCheckState
{
public:
    enum class Kind { idle, checking, complete };

    static DeviceLockCheckState idle() { return DeviceLockCheckState(Kind::idle, std::nullopt); }
    static DeviceLockCheckState checking() { return DeviceLockCheckState(Kind::checking, std::nullopt); }
    static DeviceLockCheckState complete(DeviceLockCheckResult result)
    {
        return DeviceLockCheckState(Kind::complete, result);
    }

    Kind kind() const { return m_kind; }
    const std::optional<DeviceLockCheckResult> &result() const { return m_result; } // only when complete

    bool operator==(const DeviceLockCheckState &) const = default;

private:
    DeviceLockCheckState(Kind kind, std::optional<DeviceLockCheckResult> result)
        : m_kind(kind)
        , m_result(result)
    {
    }

    Kind m_kind;
    std::optional<DeviceLockCheckResult> m_result;
};

// Any active evidence locks; only all-inactive evidence unlocks; anything else is unavailable.
DeviceLockStatus combineDeviceLockEvidence(std::initializer_list<DeviceLockEvidence> evidence);

} // namespace velmorant
