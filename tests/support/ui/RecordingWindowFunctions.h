/*
 * Implements the window functions by recording them: each override appends its own name to calls
 * and does nothing else. A test then compares calls with the order of calls it expects.
 */
#pragma once

#include "ui/shared/WindowFunctions.h"

#include <QString>
#include <QStringList>

namespace velmorant::test {

// Keeps every window function called, in order: "applyActivationPolicy",
// "setSetupIncomplete(true)", "showMainWindow", "openSettings", "syncSetupReminderTask".
class RecordingWindowFunctions : public ui::WindowFunctions
{
public:
    void applyActivationPolicy() override { calls << QStringLiteral("applyActivationPolicy"); }
    void setSetupIncomplete(bool incomplete) override
    {
        // The argument is written into the entry, so calls with true and with false are told
        // apart.
        calls << (incomplete ? QStringLiteral("setSetupIncomplete(true)")
                             : QStringLiteral("setSetupIncomplete(false)"));
    }
    void showMainWindow() override { calls << QStringLiteral("showMainWindow"); }
    void openSettings() override { calls << QStringLiteral("openSettings"); }
    void syncSetupReminderTask() override { calls << QStringLiteral("syncSetupReminderTask"); }

    QStringList calls;
};

} // namespace velmorant::test
