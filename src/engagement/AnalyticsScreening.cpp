/*
 * Screens analytics names and parameter keys before anything is sent. isValidAnalyticsName counts
 * grapheme clusters for the length limit, then checks the first scalar, the reserved prefixes and
 * every scalar in turn. hasPersonalDataKey lower-cases each key and looks for fragments that
 * suggest personal data.
 */
#include "engagement/AnalyticsScreening.h"

#include "core/UnicodeText.h"

#include <QList>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <array>

namespace velmorant {

namespace {

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    // Each call moves to the next boundary and returns -1 past the end, so "ab" counts 2, and an e
    // followed by a combining accent counts 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

bool isLetterOrMark(char32_t scalar)
{
    return QChar::isLetter(scalar) || QChar::isMark(scalar);
}

} // namespace

bool isValidAnalyticsName(const QString &name)
{
    const qsizetype length = graphemeCount(name);
    if (length < 1 || length > 40)
        return false;
    const QList<uint> scalars = name.toUcs4();
    // Reached only with at least one grapheme, so scalars has a front element.
    if (!isLetterOrMark(scalars.front()))
        return false;
    // The prefix match is case-sensitive and uses the original name.
    for (const char *prefix : { "firebase_", "google_", "ga_" }) {
        if (name.startsWith(QLatin1String(prefix)))
            return false;
    }
    for (const uint scalar : scalars) {
        if (scalar != '_' && !isAlphanumeric(scalar))
            return false;
    }
    return true;
}

bool hasPersonalDataKey(const AnalyticsParameters &parameters)
{
    static constexpr std::array fragments { "serial", "email", "postcode", "post_code", "order", "message", "error",
        "address", "phone" };
    for (const auto &entry : parameters) {
        // Lower-casing lets "EmailHash" match "email". The match is by substring, so "border" also
        // matches "order" and the event is held back.
        const QString key = entry.first.toLower();
        for (const char *fragment : fragments) {
            if (key.contains(QLatin1String(fragment)))
                return true;
        }
    }
    return false;
}

} // namespace velmorant
