/*
 * Declares the data kept for one battery monitor run: its phase and times, charge samples, power
 * interruptions, foreground app tallies, sleep, wake and thermal events, delivered milestones and
 * any failure text. Each struct defaults operator==, so comparison is member by member. The
 * EnumTexts specialisations pair each enum value with its stored text. The JsonFields
 * specialisations pair each JSON key with a member pointer, using the same keys as the toJson and
 * fromJson functions.
 */
#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"
#include "core/Uuid.h"

#include <QString>

#include <optional>
#include <set>
#include <vector>

namespace velmorant {

// Phases of a battery monitor run, stored as their case names.
enum class BatteryMonitorPhase { waitingForUnplug, recording, complete, cancelled, failed };

// Changing a string here changes the stored form of that phase, so sessions saved with the old
// text would no longer match.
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

// The report prints each event's kind through enumText before its detail.
enum class BatterySessionEventKind { sleep, wake, thermalState };

template <> struct EnumTexts<BatterySessionEventKind>
{
    static constexpr std::array values {
        std::pair { BatterySessionEventKind::sleep, "sleep" },
        std::pair { BatterySessionEventKind::wake, "wake" },
        std::pair { BatterySessionEventKind::thermalState, "thermalState" },
    };
};

// One reading taken during a run.
struct BatteryMonitorSample
{
    Date capturedAt;
    int chargePercent = 0;
    std::optional<int> nominalCapacity;
    // The report's charge figures use only samples where this is false.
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
    // The report ranks apps by this value, highest first, and prints it through durationText.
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
    // The report prints this as its Report ID.
    Uuid id;
    Date createdAt;
    std::optional<Date> startedAt;
    // The report's duration needs both startedAt and completedAt; without either it is 0.
    std::optional<Date> completedAt;
    // A new session starts waiting for the power to be unplugged.
    BatteryMonitorPhase phase = BatteryMonitorPhase::waitingForUnplug;
    // When set, the report uses this as the start charge instead of the first battery-powered
    // sample.
    std::optional<int> initialChargePercent;
    std::vector<BatteryMonitorSample> samples;
    // The report subtracts these spans from the elapsed time and prints how many there are.
    std::vector<BatteryPowerInterruption> powerInterruptions;
    std::vector<BatteryForegroundActivity> foregroundActivity;
    std::vector<BatterySessionEvent> events;
    // The set of milestone names already handled; the notification service counts a milestone as
    // delivered even when posting it fails.
    std::set<QString> deliveredMilestones;
    // Read by the report only when the phase is not complete.
    std::optional<QString> failureMessage;

    bool operator==(const BatteryMonitorSession &) const = default;
};

// The keys in these field lists must stay equal to those used by toJson and fromJson.
template <> struct JsonFields<BatteryMonitorSample>
{
    using R = BatteryMonitorSample;
    static constexpr std::tuple fields {
        field(u"capturedAt", &R::capturedAt),
        field(u"chargePercent", &R::chargePercent),
        field(u"nominalCapacity", &R::nominalCapacity),
        field(u"isPowerConnected", &R::isPowerConnected),
        field(u"temperatureCelsius", &R::temperatureCelsius),
    };
};

template <> struct JsonFields<BatteryPowerInterruption>
{
    using R = BatteryPowerInterruption;
    static constexpr std::tuple fields {
        field(u"connectedAt", &R::connectedAt),
        field(u"disconnectedAt", &R::disconnectedAt),
    };
};

template <> struct JsonFields<BatteryForegroundActivity>
{
    using R = BatteryForegroundActivity;
    static constexpr std::tuple fields {
        field(u"applicationName", &R::applicationName),
        field(u"sampledActiveSeconds", &R::sampledActiveSeconds),
    };
};

template <> struct JsonFields<BatterySessionEvent>
{
    using R = BatterySessionEvent;
    static constexpr std::tuple fields {
        field(u"capturedAt", &R::capturedAt),
        field(u"kind", &R::kind),
        field(u"detail", &R::detail),
    };
};

template <> struct JsonFields<BatteryMonitorSession>
{
    using R = BatteryMonitorSession;
    static constexpr std::tuple fields {
        field(u"id", &R::id),
        field(u"createdAt", &R::createdAt),
        field(u"startedAt", &R::startedAt),
        field(u"completedAt", &R::completedAt),
        field(u"phase", &R::phase),
        field(u"initialChargePercent", &R::initialChargePercent),
        field(u"samples", &R::samples),
        field(u"powerInterruptions", &R::powerInterruptions),
        field(u"foregroundActivity", &R::foregroundActivity),
        field(u"events", &R::events),
        field(u"deliveredMilestones", &R::deliveredMilestones),
        field(u"failureMessage", &R::failureMessage),
    };
};

} // namespace velmorant
