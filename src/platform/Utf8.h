#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velmorant {

// The bytes as UTF-8 text; empty when they are not valid UTF-8.
std::optional<QString> strictUtf8(const QByteArray &bytes);

} // namespace velmorant
