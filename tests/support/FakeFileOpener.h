/*
 * Records each location opened and each file revealed; opening reports success or failure as
 * opensLocations says.
 */
#pragma once

#include "platform/FileOpener.h"

#include <QStringList>
#include <QUrl>

#include <vector>

namespace velmorant::test {

// Records what was handed to the desktop.
class FakeFileOpener : public FileOpener
{
public:
    bool open(const QUrl &location) override
    {
        opened.push_back(location);
        return opensLocations;
    }
    void reveal(const QString &filePath) override { revealed << filePath; }

    // Set it false to make every open report failure; the location is still recorded.
    bool opensLocations = true;
    std::vector<QUrl> opened;
    QStringList revealed;
};

} // namespace velmorant::test
