/*
 * Formats a decimal as pounds with two fraction digits, grouping the whole part with commas by
 * hand and putting any minus sign before the pound sign.
 */
#include "tradein/EstimateCurrencyFormatter.h"

namespace velmorant {

QString EstimateCurrencyFormatter::string(const Decimal &amount) const
{
    // A currency formatter rounds its last place half to even; amounts arrive already rounded.
    const Decimal rounded = amount.rounded(2, Decimal::Rounding::halfEven);
    QString digits = rounded.toString(2);
    const bool negative = digits.startsWith(u'-');
    if (negative)
        digits.remove(0, 1);

    const qsizetype point = digits.indexOf(u'.');
    const QString whole = digits.left(point);
    QString grouped;
    grouped.reserve(whole.size() + whole.size() / 3);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it, so "1234"
        // gets one before index 1 and becomes "1,234".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(whole.at(i));
    }

    QString text;
    // Only a non-zero rounded value keeps its sign, so -0.004 prints as £0.00.
    if (negative && !rounded.isZero())
        text.append(u'-');
    text.append(u'£');
    text.append(grouped);
    text.append(QStringView(digits).mid(point));
    return text;
}

EstimateCurrencyFormatter makeEstimateCurrencyFormatter()
{
    return EstimateCurrencyFormatter {};
}

const EstimateCurrencyFormatter &sharedEstimateCurrencyFormatter()
{
    static const EstimateCurrencyFormatter formatter = makeEstimateCurrencyFormatter();
    return formatter;
}

} // namespace velmorant
