/*
 * Checks contact inputs (an e-mail address, a UK postcode and a six-digit activation code). Each
 * check runs one anchored regular expression, compiled once as a function-local static, over the
 * trimmed text.
 */
#include "store/ContactValidation.h"

#include <QRegularExpression>

namespace velmorant {

namespace {

bool matches(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text).hasMatch();
}

} // namespace

bool isValidEmailAddress(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Z0-9._%+-]+@[A-Z0-9.-]+\\.[A-Z]{2,64}$"), QRegularExpression::CaseInsensitiveOption);
    return matches(pattern, text.trimmed());
}

bool isValidPostCode(const QString &text)
{
    // QChar::isSpace: the separators plus the ASCII and Latin-1 control spaces.
    static const QString space = QStringLiteral("[\\p{Z}\\t\\n\\x{0B}\\f\\r\\x{85}]*");
    // A worked example: "ip1 1aa" is upper-cased to "IP1 1AA". Then "IP" matches [A-Z]{1,2}, "1"
    // matches [0-9], the optional [A-Z0-9]? is skipped, the gap matches the space class and "1AA"
    // matches the inward part.
    static const QRegularExpression pattern(QStringLiteral("^([A-Z]{1,2}[0-9][A-Z0-9]?") + space
        + QStringLiteral("[0-9][A-Z]{2}|GIR") + space + QStringLiteral("0AA)$"));
    const QString upper = text.trimmed().toUpper();
    return !upper.isEmpty() && matches(pattern, upper);
}

bool isValidActivationCode(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return matches(pattern, text.trimmed());
}

} // namespace velmorant
