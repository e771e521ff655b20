#pragma once

#include <QString>

namespace velmorant {

// The e-mail check of registration and contact identity: the trimmed text, case-insensitive.
bool isValidEmailAddress(const QString &text);
// The UK postcode check on the trimmed, upper-cased text; digits are ASCII only and the
// optional gap is any white space normalizedPostCode removes (a pasted no-break space passes).
bool isValidPostCode(const QString &text);
// Exactly six ASCII digits once trimmed.
bool isValidActivationCode(const QString &text);

} // namespace velmorant
