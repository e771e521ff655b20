#pragma once

#include <QString>

namespace velmorant::ui {

// "desktopcomputer", "macmini" or "macbook", by the exact family name.
QString modelFamilySymbol(const QString &modelName);

} // namespace velmorant::ui
