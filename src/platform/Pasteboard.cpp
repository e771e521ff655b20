/*
 * Puts plain text on the running application's clipboard, and does nothing when there is none.
 */
#include "platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace velmorant {

void ClipboardPasteboard::setText(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace velmorant
