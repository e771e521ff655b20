#pragma once

#include <QString>

namespace velmorant {

// Upper-cased, with every white-space character (Unicode's, not only ASCII's) removed.
QString normalizedPostCode(const QString &text);
// The normalised text with one space before its last three user-perceived characters;
// texts shorter than four characters stay as normalised ("ec1" gives "EC1").
QString formattedPostCode(const QString &text);

} // namespace velmorant
