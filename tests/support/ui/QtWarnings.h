#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringList>

namespace velmorant::test {

// A child started with QT_MESSAGE_PATTERN set to qtMessagePattern() writes every Qt message between
// these marks: "type category: text".
inline constexpr QLatin1StringView messageStart("<<message ");
inline constexpr QLatin1StringView messageEnd(" message>>");
QString qtMessagePattern();

// The warnings in a child's standard error: each Qt message of type warning, critical or fatal,
// and any text written outside a message (not Qt's, so nothing tells how grave it is). Messages
// in the app's own log categories are left out: here they report expected conditions (no
// network, no portal), not faults in the widgets.
QStringList qtWarnings(const QByteArray &standardError);

} // namespace velmorant::test
