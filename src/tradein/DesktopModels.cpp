/*
 * Tells desktop Macs from portables by whether the profile's model name exactly matches one of
 * five fixed names.
 */
#include "tradein/DesktopModels.h"

#include "core/StringArray.h"

namespace velmorant {

bool isDesktop(const DeviceProfile &profile)
{
    static const QStringList desktops { QStringLiteral("iMac"), QStringLiteral("iMac Pro"), QStringLiteral("Mac mini"),
        QStringLiteral("Mac Studio"), QStringLiteral("Mac Pro") };
    return stringArrayContains(profile.modelName, desktops);
}

} // namespace velmorant
