#pragma once

#include <Qt>

namespace velmorant::ui {

// List rows keep their accessibility identifier under this role.
inline constexpr int IdentifierRole = Qt::UserRole + 1;

} // namespace velmorant::ui
