#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace velmorant {

// Starts installed applications by their desktop entry identifier ("name.desktop").
class DesktopEntryLauncher
{
public:
    virtual ~DesktopEntryLauncher() = default;
    // True when the entry is installed and its program was started.
    virtual bool launch(const QString &desktopId) = 0;
};

// Finds the entry in the XDG applications folders and starts its Exec line without a shell.
class LiveDesktopEntryLauncher : public DesktopEntryLauncher
{
public:
    bool launch(const QString &desktopId) override;
};

// The program and arguments of a desktop entry's Exec value (already unescaped as a string value),
// with field codes removed; absent when the quoting is malformed or nothing is left.
std::optional<QStringList> desktopExecArguments(const QString &exec);

} // namespace velmorant
