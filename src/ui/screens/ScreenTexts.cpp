/*
 * Builds the storage line from a device profile, falling back to a fixed text when no capacity is
 * recorded.
 */
#include "ui/screens/ScreenTexts.h"

namespace velmorant::ui {

QString storageText(const DeviceProfile &profile)
{
    if (!profile.storageBytes)
        return QStringLiteral("Unknown SSD Storage");
    return marketingStorageText(*profile.storageBytes) + QStringLiteral(" SSD Storage");
}

} // namespace velmorant::ui
