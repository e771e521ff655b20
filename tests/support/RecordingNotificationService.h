/*
 * Fakes notification permission and delivery: reads of the authorisation wait at stateGate, sends
 * wait at sendGate, and each removal or replacement of scheduled reminders is appended to calls in
 * order. Counters record how often the state was read, permission was asked and the settings were
 * opened.
 */
#pragma once

#include "engagement/NotificationPermissionServicing.h"
#include "support/Gate.h"

#include <optional>
#include <vector>

namespace velmorant::test {

// Answers a set authorisation and records every hand-over of reminders, in order.
class RecordingNotificationService : public NotificationPermissionServicing
{
public:
    QCoro::Task<NotificationPreferenceState> authorizationState() override
    {
        // The count goes up before the gate, so a read held at a closed gate already shows in
        // stateReads.
        ++stateReads;
        auto passed = stateGate.pass();
        co_await std::move(passed);
        co_return state;
    }
    QCoro::Task<NotificationPreferenceState> requestAuthorization() override
    {
        ++permissionRequests;
        // A refusal throws before state changes; otherwise state takes the configured answer, and
        // that answer is returned.
        if (requestRefusal)
            throw Error(*requestRefusal);
        co_return state = answerToRequest;
    }
    void openNotificationSettings() override { ++settingsOpened; }
    QCoro::Task<void> removeAppNotifications() override
    {
        calls.push_back(Call { true, {} });
        co_return;
    }
    QCoro::Task<void> replaceScheduledNotifications(std::vector<AppNotificationRequest> requests) override
    {
        calls.push_back(Call { false, std::move(requests) });
        co_return;
    }
    QCoro::Task<void> sendNow(AppNotificationRequest request) override
    {
        auto passed = sendGate.pass();
        co_await std::move(passed);
        // allowsSending is read only after the gate opens, so changing it while a send waits
        // decides that send's outcome.
        if (!allowsSending)
            throw NotificationDeliveryError();
        sent.push_back(std::move(request));
    }

    // One removal, or one replacement with its list.
    struct Call
    {
        bool removal = false;
        std::vector<AppNotificationRequest> requests;
    };

    NotificationPreferenceState state = NotificationPreferenceState::authorized;
    NotificationPreferenceState answerToRequest = NotificationPreferenceState::authorized;
    std::optional<QString> requestRefusal; // set: the request throws with this text
    bool allowsSending = true;
    Gate stateGate;
    Gate sendGate; // closed: a send waits here before it is recorded
    int stateReads = 0;
    int permissionRequests = 0;
    int settingsOpened = 0;
    std::vector<Call> calls;
    std::vector<AppNotificationRequest> sent;
};

} // namespace velmorant::test
