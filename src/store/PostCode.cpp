/*
 * Turns typed post codes into one canonical form. normalizedPostCode upper-cases the text and
 * drops every white-space code point. formattedPostCode builds on it and counts grapheme
 * boundaries, so the inserted space falls before the last three user-perceived characters rather
 * than the last three UTF-16 units.
 */
#include "store/PostCode.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <vector>

namespace velmorant {

QString normalizedPostCode(const QString &text)
{
    const QString upper = text.toUpper();
    QString result;
    result.reserve(upper.size());
    for (const char32_t codePoint : upper.toUcs4()) {
        if (!QChar::isSpace(codePoint))
            result.append(QString::fromUcs4(&codePoint, 1));
    }
    return result;
}

QString formattedPostCode(const QString &text)
{
    const QString normalized = normalizedPostCode(text);
    std::vector<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, normalized);
    // The finder starts at 0, so the first call already returns the end of the first character,
    // and -1 stops the loop. For "SW1A1AA" the ends are 1 to 7 and starts[3] is 4, giving "SW1A
    // 1AA"; an empty text gives no ends and comes back unchanged.
    for (qsizetype position = finder.toNextBoundary(); position > 0; position = finder.toNextBoundary())
        starts.push_back(position);
    // `starts` holds the end of each character; four or more characters split before the last three.
    if (starts.size() < 4)
        return normalized;
    const qsizetype split = starts[starts.size() - 4];
    return normalized.left(split) + QLatin1Char(' ') + normalized.mid(split);
}

} // namespace velmorant
