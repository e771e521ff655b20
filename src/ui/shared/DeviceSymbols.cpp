/*
 * Maps a model family name to a symbol name by exact, case-sensitive comparison.
 */
#include "ui/shared/DeviceSymbols.h"

namespace velmorant::ui {

QString modelFamilySymbol(const QString &modelName)
{
    if (modelName == QLatin1String("iMac") || modelName == QLatin1String("iMac Pro"))
        return QStringLiteral("desktopcomputer");
    if (modelName == QLatin1String("Mac mini") || modelName == QLatin1String("Mac Studio")
        || modelName == QLatin1String("Mac Pro"))
        return QStringLiteral("macmini");
    // Any other name, including an empty one, falls back to "macbook".
    return QStringLiteral("macbook");
}

} // namespace velmorant::ui
