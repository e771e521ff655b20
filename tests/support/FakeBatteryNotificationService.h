#pragma once

#include "battery/BatteryNotificationServicing.h"
#include "platform/Error.h"
#include "support/Gate.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace velmorant::test {

// Records every notification handed to it (whether or not it would be shown) and answers the
// permission questions as the test sets them. Sends wait on `gate` when the test closes it.
class FakeBatteryNotificationService : public BatteryNotificationServicing
{
public:
    struct Sent
    {
        QString suffix;
        QString title;
        QString body;
    };

    QCoro::Task<NotificationPreferenceState> authorizationStatus() override { co_return state; }
    QCoro::Task<bool> requestAuthorization() override
    {
        ++requests;
        if (requestFails)
            throw Error(QStringLiteral("The notification server did not answer."));
        if (stateAfterRequest)
            state = *stateAfterRequest;
        co_return state == NotificationPreferenceState::authorized;
    }
    QCoro::Task<void> send(QString identifierSuffix, QString title, QString body) override
    {
        sent.push_back({ identifierSuffix, title, body });
        co_await gate.pass();
    }
    void openNotificationSettings() override { ++settingsOpened; }

    QStringList suffixes() const
    {
        QStringList list;
        for (const auto &item : sent)
            list << item.suffix;
        return list;
    }

    NotificationPreferenceState state = NotificationPreferenceState::authorized;
    std::optional<NotificationPreferenceState> stateAfterRequest;
    bool requestFails = false;
    int requests = 0;
    int settingsOpened = 0;
    std::vector<Sent> sent;
    Gate gate;
};

} // namespace velmorant::test
