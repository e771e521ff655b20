/*
 * Normalizes catalogue names and locally reported text into comparable keys and pulls numbers out
 * of them. Letters and numbers are tested per Unicode scalar, and numeric results are whole 64-bit
 * values or none.
 */
#include "tradein/SpecificationAccuracyText.h"

#include "core/UnicodeText.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace velmorant {

namespace {

bool isNumeric(char32_t scalar)
{
    // Decimal digits, letter numerals and other numerals all count, so a run can hold characters
    // that the digit check in coreCountBeforeCore later rejects.
    const auto category = QChar::category(scalar);
    return category == QChar::Number_DecimalDigit || category == QChar::Number_Letter
        || category == QChar::Number_Other;
}

// Whole numbers outside the signed 64-bit range have no value.
std::optional<std::int64_t> wholeNumber(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // -2^63 fits in int64 but 2^63 does not, hence the inclusive lower and exclusive upper bounds.
    const double whole = std::round(value); // halves away from zero
    if (whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<std::int64_t>(whole);
}

} // namespace

QString normalizedAlphanumeric(QStringView text)
{
    // Lower-casing happens before filtering so capitals are kept in lower case; iterating UCS-4
    // keeps surrogate pairs whole.
    const QString lowered = text.toString().toLower();
    QString result;
    result.reserve(lowered.size());
    for (const char32_t scalar : lowered.toUcs4()) {
        if (isAlphanumeric(scalar))
            result.append(QString::fromUcs4(&scalar, 1));
    }
    return result;
}

QString normalizedProcessorName(QStringView text)
{
    QString name = text.toString();
    // Both words are removed anywhere in the text, before punctuation and spaces are stripped.
    name.remove(QStringLiteral("Apple"), Qt::CaseInsensitive);
    name.remove(QStringLiteral("Processor"), Qt::CaseInsensitive);
    return normalizedAlphanumeric(name);
}

std::optional<std::int64_t> coreCountBeforeCore(QStringView text)
{
    const QString lowered = text.toString().toLower();
    // Only text before the first "core" is scanned; numbers after it are ignored.
    const qsizetype core = lowered.indexOf(QStringLiteral("core"));
    if (core < 0)
        return std::nullopt;

    QString lastRun;
    QString run;
    // Each finished run replaces the last: "m2 pro 19-" gives runs "2" then "19", so 19.
    for (const char32_t scalar : QStringView(lowered).left(core).toUcs4()) {
        if (isNumeric(scalar)) {
            run.append(QString::fromUcs4(&scalar, 1));
        } else if (!run.isEmpty()) {
            lastRun = run;
            run.clear();
        }
    }
    if (!run.isEmpty())
        lastRun = run;
    if (lastRun.isEmpty())
        return std::nullopt;

    // Only plain decimal digits read as a number (a run of "²" or other numerals does not).
    for (const QChar c : std::as_const(lastRun)) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // toLongLong rejects values beyond the 64-bit range.
    const qlonglong count = lastRun.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return count;
}

std::optional<std::int64_t> capacityInGigabytes(QStringView text)
{
    // The static pattern is built once; only the first match counts: "16GB Memory" gives 16, "1.5
    // TB" gives 1536.
    static const QRegularExpression pattern(QStringLiteral(R"(([0-9]+(?:\.[0-9]+)?)\s*(TB|GB))"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double number = match.capturedView(1).toDouble(&ok);
    if (!ok) // a digit run too long for a double
        return std::nullopt;
    const double factor = match.capturedView(2).compare(u"TB", Qt::CaseInsensitive) == 0 ? 1024.0 : 1.0;
    return wholeNumber(number * factor);
}

} // namespace velmorant
