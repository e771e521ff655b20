/*
 * Splits a child's standard error, written under the pattern qtMessagePattern builds, into the
 * lines a test treats as warnings. It walks the text from start mark to end mark. Text between
 * messages is kept whole once trimmed. A marked message is kept only when its type is serious and
 * its category is neither one of the application's own nor the page console.
 */
#include "support/ui/QtWarnings.h"

#include <QString>

#include <algorithm>

namespace velmorant::test {

QString qtMessagePattern()
{
    return messageStart + QStringLiteral("%{type} %{category}: %{message}") + messageEnd;
}

QStringList qtWarnings(const QByteArray &standardError)
{
    const QString text = QString::fromUtf8(standardError);
    QStringList warnings;
    qsizetype position = 0;
    // Each pass handles the gap before the next start mark, then one message, and moves position
    // past that message's end mark.
    while (position < text.size()) {
        qsizetype start = text.indexOf(messageStart, position);
        if (start < 0)
            start = text.size();
        if (const QString outside = text.mid(position, start - position).trimmed(); !outside.isEmpty())
            warnings.append(outside);
        if (start == text.size())
            break;
        const qsizetype bodyStart = start + messageStart.size();
        qsizetype end = text.indexOf(messageEnd, bodyStart);
        // A message with no end mark runs to the end of the text.
        if (end < 0)
            end = text.size();
        const QString message = text.mid(bodyStart, end - bodyStart);
        // The pattern writes the type first and the category second, separated by spaces; "warning
        // qt.qpa.xcb: text" gives "warning" and "qt.qpa.xcb:", with its colon.
        const QString type = message.section(QLatin1Char(' '), 0, 0);
        const bool serious
            = type == QLatin1String("warning") || type == QLatin1String("critical") || type == QLatin1String("fatal");
        const QString category = message.section(QLatin1Char(' '), 1, 1);
        const bool ours = category.startsWith(QLatin1String("com.pennavorthltd.Velmorant."));
        // "js:" is an embedded page's console (the engine's own error page writes one), not the widgets.
        const bool pageConsole = category == QLatin1String("js:");
        if (serious && !ours && !pageConsole)
            warnings.append(message);
        // min keeps position at the text's size when an unclosed message ran to the end, which
        // ends the loop.
        position = std::min(text.size(), end + messageEnd.size());
    }
    return warnings;
}

} // namespace velmorant::test
