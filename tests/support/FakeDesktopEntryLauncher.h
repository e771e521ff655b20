#pragma once

#include "platform/DesktopEntryLauncher.h"

#include <QSet>

namespace velmorant::test {

// Launches nothing: records every identifier asked for and succeeds for the installed ones.
class FakeDesktopEntryLauncher : public DesktopEntryLauncher
{
public:
    QSet<QString> installed;
    QStringList attempts;

    bool launch(const QString &desktopId) override
    {
        attempts.append(desktopId);
        return installed.contains(desktopId);
    }
};

} // namespace velmorant::test
