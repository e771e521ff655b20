#pragma once

#include "platform/FileOpener.h"

#include <QStringList>
#include <QUrl>

#include <vector>

namespace velmorant::test {

// Records what was handed to the desktop; only the listed applications are "installed".
class FakeFileOpener : public FileOpener
{
public:
    bool open(const QUrl &location) override
    {
        opened.push_back(location);
        return opensLocations;
    }
    void reveal(const QString &filePath) override { revealed << filePath; }
    bool openApplication(const QString &desktopId) override
    {
        triedApplications << desktopId;
        return installedApplications.contains(desktopId);
    }

    bool opensLocations = true;
    QStringList installedApplications;
    std::vector<QUrl> opened;
    QStringList revealed;
    QStringList triedApplications;
};

} // namespace velmorant::test
