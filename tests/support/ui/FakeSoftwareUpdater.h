/*
 * Public fields decide every answer, and the code under test writes its requests back into them.
 * setChecking is the one change that also emits canCheckForUpdatesChanged, so listeners learn
 * about it.
 */
#pragma once

#include "ui/shell/SoftwareUpdater.h"

namespace velmorant::test {

// An updater answering from its fields; counts the checks asked for.
class FakeSoftwareUpdater : public ui::SoftwareUpdater
{
public:
    bool configured = true;
    bool checking = false;
    bool automaticChecks = false;
    int checks = 0;

    bool isConfigured() const override { return configured; }
    // A check is allowed only while configured and not already checking.
    bool canCheckForUpdates() const override { return configured && !checking; }
    // Only counts the request; checking stays as the test set it.
    void checkForUpdates() override { ++checks; }
    bool automaticallyChecksForUpdates() const override { return automaticChecks; }
    void setAutomaticallyChecksForUpdates(bool enabled) override { automaticChecks = enabled; }

    void setChecking(bool value)
    {
        checking = value;
        Q_EMIT canCheckForUpdatesChanged();
    }
};

} // namespace velmorant::test
