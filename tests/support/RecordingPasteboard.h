#pragma once

#include "platform/Pasteboard.h"

#include <QStringList>

namespace velmorant::test {

// Keeps every text put on the clipboard, oldest first.
class RecordingPasteboard : public Pasteboard
{
public:
    void setText(const QString &text) override { texts << text; }

    QStringList texts;
};

} // namespace velmorant::test
