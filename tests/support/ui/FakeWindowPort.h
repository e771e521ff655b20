/*
 * RecordingActivationPolicy keeps each policy in call order, and last() gives the newest one, or
 * nothing before the first call. FakeWindowPort answers from its existence flags and appends a
 * name to calls for each request, so tests can compare the exact sequence.
 */
#pragma once

#include "platform/ActivationPolicy.h"
#include "ui/shell/WindowPort.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmorant::test {

// Records every policy set, in order.
class RecordingActivationPolicy : public ActivationPolicy
{
public:
    std::vector<ActivationPolicyKind> sets;

    void setActivationPolicy(ActivationPolicyKind policy) override { sets.push_back(policy); }
    std::optional<ActivationPolicyKind> last() const
    {
        return sets.empty() ? std::nullopt : std::optional(sets.back());
    }
};

// Windows as plain flags; every call is recorded by name ("raiseMain", "raiseSettings",
// "activate").
class FakeWindowPort : public ui::WindowPort
{
public:
    bool mainWindowExists = false;
    bool settingsWindowExists = false;
    QStringList calls;

    bool hasMainWindow() const override { return mainWindowExists; }
    void raiseMainWindow() override
    {
        // A raise with no main window leaves no trace, so tests can tell whether a raise happened.
        if (mainWindowExists)
            calls.append(QStringLiteral("raiseMain"));
    }
    bool raiseSettingsWindow() override
    {
        // Always recorded; the result reports whether a settings window was there to raise.
        calls.append(QStringLiteral("raiseSettings"));
        return settingsWindowExists;
    }
    void activateApplication() override { calls.append(QStringLiteral("activate")); }
};

} // namespace velmorant::test
