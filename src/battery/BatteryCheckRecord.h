/*
 * Defines the stored form of one guided battery health check. EnumTexts gives the text each phase
 * is stored as, and JsonFields names the key of each member. BatteryHealthCheck builds and updates
 * these records, and the store keeps them between launches. The phase strings and field keys are
 * what stored records hold, so changing one would stop older records from reading back as they
 * were written.
 */
#pragma once

#include "battery/BatteryHealthReading.h"
#include "core/JsonFields.h"
#include "core/Uuid.h"

#include <set>
#include <vector>

namespace velmorant {

// Phases of the guided health check, stored as their case names.
enum class BatteryCheckPhase {
    chargingToFull,
    readyAtFull,
    waitingForUnplug,
    dischargingToTen,
    rechargingToFull,
    holdingAtFull,
    // A paused check keeps the phase it left in pausedFromPhase.
    paused,
    complete,
    cancelled,
};

template <> struct EnumTexts<BatteryCheckPhase>
{
    // These strings are the stored values of the phases, not display text, so they must stay
    // unchanged for saved records to decode.
    static constexpr std::array values {
        std::pair { BatteryCheckPhase::chargingToFull, "chargingToFull" },
        std::pair { BatteryCheckPhase::readyAtFull, "readyAtFull" },
        std::pair { BatteryCheckPhase::waitingForUnplug, "waitingForUnplug" },
        std::pair { BatteryCheckPhase::dischargingToTen, "dischargingToTen" },
        std::pair { BatteryCheckPhase::rechargingToFull, "rechargingToFull" },
        std::pair { BatteryCheckPhase::holdingAtFull, "holdingAtFull" },
        std::pair { BatteryCheckPhase::paused, "paused" },
        std::pair { BatteryCheckPhase::complete, "complete" },
        std::pair { BatteryCheckPhase::cancelled, "cancelled" },
    };
};

// One guided health check, identified by id.
struct BatteryCheckRecord
{
    Uuid id;
    Date createdAt;
    std::optional<Date> startedAt;
    std::optional<Date> completedAt;
    // begun clears this when the check starts.
    std::optional<Date> quotaConsumedAt;
    BatteryCheckPhase phase = BatteryCheckPhase::chargingToFull;
    Date phaseStartedAt;
    std::optional<BatteryCheckPhase> pausedFromPhase;
    std::optional<BatteryHealthReading> startingHealth;
    std::optional<BatteryHealthReading> endingHealth;
    std::vector<QString> interruptionNotes;
    std::set<QString> deliveredMilestones; // milestone notifications already sent

    // This is true only for a check that finished normally. advanced sets phase complete,
    // completedAt and endingHealth together. stopped sets completedAt with phase cancelled and no
    // ending reading, so it gives false here.
    bool hasCompletedResult() const
    {
        return phase == BatteryCheckPhase::complete && completedAt.has_value() && endingHealth.has_value();
    }

    bool operator==(const BatteryCheckRecord &) const = default;
};

template <> struct JsonFields<BatteryCheckRecord>
{
    using R = BatteryCheckRecord;
    // These keys are the same as those written by toJson and read by fromJson.
    static constexpr std::tuple fields {
        field(u"id", &R::id),
        field(u"createdAt", &R::createdAt),
        field(u"startedAt", &R::startedAt),
        field(u"completedAt", &R::completedAt),
        field(u"quotaConsumedAt", &R::quotaConsumedAt),
        field(u"phase", &R::phase),
        field(u"phaseStartedAt", &R::phaseStartedAt),
        field(u"pausedFromPhase", &R::pausedFromPhase),
        field(u"startingHealth", &R::startingHealth),
        field(u"endingHealth", &R::endingHealth),
        field(u"interruptionNotes", &R::interruptionNotes),
        field(u"deliveredMilestones", &R::deliveredMilestones),
    };
};

} // namespace velmorant
