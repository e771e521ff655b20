#pragma once

#include <QString>

namespace velmorant {

// The desktop's clipboard, plain text only.
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;
    virtual void setText(const QString &text) = 0;
};

// The live clipboard of the running QGuiApplication.
class ClipboardPasteboard : public Pasteboard
{
public:
    void setText(const QString &text) override;
};

} // namespace velmorant
