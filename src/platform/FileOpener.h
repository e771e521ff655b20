#pragma once

#include <QString>
#include <QUrl>

namespace velmorant {

// Hands locations to the desktop.
class FileOpener
{
public:
    virtual ~FileOpener() = default;
    // Opens a location with the user's default application; false when nothing took it.
    virtual bool open(const QUrl &location) = 0;
    // Shows the file selected in the file manager.
    virtual void reveal(const QString &filePath) = 0;
};

// The live desktop: QDesktopServices, and org.freedesktop.FileManager1 over the session bus
// (the containing folder is opened when no file manager answers).
class DesktopFileOpener : public FileOpener
{
public:
    bool open(const QUrl &location) override;
    void reveal(const QString &filePath) override;
};

} // namespace velmorant
