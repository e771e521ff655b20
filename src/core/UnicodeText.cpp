/*
 * Classifies a code point by its Unicode general category, accepting every kind of letter, mark
 * and number.
 */
#include "core/UnicodeText.h"

#include <QChar>

namespace velmorant {

bool isAlphanumeric(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    // Punctuation, symbols, separators, controls, private-use and unassigned code points all fall
    // here.
    default:
        return false;
    }
}

} // namespace velmorant
