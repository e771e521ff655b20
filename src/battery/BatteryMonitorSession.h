#pragma once

#include "core/Date.h"
#include "core/JsonCoding.h"
#include "core/Uuid.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace velmorant {

// Phases of a battery monitor run, stored as their case names.
enum class BatteryMonitorPhase { waitingForUnplug, recording, complete, cancelled, failed };

template <> struct EnumTexts<BatteryMonitorPhase>
{
    static constexpr std::array values {
        std::pair { BatteryMonitorPhase::waitingForUnplug, "waitingForUnplug" },
        std::pair { BatteryMonitorPhase::recording, "recording" },
        std::pair { BatteryMonitorPhase::complete, "complete" },
        std::pair { BatteryMonitorPhase::cancelled, "cancelled" },
        std::pair { BatteryMonitorPhase::failed, "failed" },
    };
};

enum class BatterySessionEventKind { sleep, wake, thermalState };

template <> struct EnumTexts<BatterySessionEventKind>
{
    static constexpr std::array values {
        std::pair { BatterySessionEventKind::sleep, "sleep" },
        std::pair { BatterySessionEventKind::wake, "wake" },
        std::pair { BatterySessionEventKind::thermalState, "thermalState" },
    };
};

struct BatteryMonitorSample
{
    Date capturedAt;
    int chargePercent = 0;
    std::optional<int> nominalCapacity;
    bool isPowerConnected = false;
    std::optional<double> temperatureCelsius;

    bool operator==(const BatteryMonitorSample &) const = default;
};

// A period with power reconnected while recording; disconnectedAt is absent while it lasts.
struct BatteryPowerInterruption
{
    Date connectedAt;
    std::optional<Date> disconnectedAt;

    bool operator==(const BatteryPowerInterruption &) const = default;
};

struct BatteryForegroundActivity
{
    QString applicationName;
    double sampledActiveSeconds = 0;

    bool operator==(const BatteryForegroundActivity &) const = default;
};

struct BatterySessionEvent
{
    Date capturedAt;
    BatterySessionEventKind kind = BatterySessionEventKind::sleep;
    QString detail;

    bool operator==(const BatterySessionEvent &) const = default;
};

// One battery monitor run, identified by id.
struct BatteryMonitorSession
{
    Uuid id;
    Date createdAt;
    std::optional<Date> startedAt;
    std::optional<Date> completedAt;
    BatteryMonitorPhase phase = BatteryMonitorPhase::waitingForUnplug;
    std::optional<int> initialChargePercent;
    std::vector<BatteryMonitorSample> samples;
    std::vector<BatteryPowerInterruption> powerInterruptions;
    std::vector<BatteryForegroundActivity> foregroundActivity;
    std::vector<BatterySessionEvent> events;
    std::set<QString> deliveredMilestones;
    std::optional<QString> failureMessage;

    bool operator==(const BatteryMonitorSession &) const = default;
};

void toJson(JsonWriter &out, const BatteryMonitorSample &sample);
void fromJson(const JsonReader &in, BatteryMonitorSample &sample);
void toJson(JsonWriter &out, const BatteryPowerInterruption &interruption);
void fromJson(const JsonReader &in, BatteryPowerInterruption &interruption);
void toJson(JsonWriter &out, const BatteryForegroundActivity &activity);
void fromJson(const JsonReader &in, BatteryForegroundActivity &activity);
void toJson(JsonWriter &out, const BatterySessionEvent &event);
void fromJson(const JsonReader &in, BatterySessionEvent &event);
void toJson(JsonWriter &out, const BatteryMonitorSession &session);
void fromJson(const JsonReader &in, BatteryMonitorSession &session);

} // namespace velmorant
