#pragma once

#include "core/DeviceInfoProviding.h"

#include <QString>

namespace velmorant {

// The profile of this computer from the kernel's files, read afresh on every call. Facts this
// system does not expose (model number, regulatory model, graphics cores) stay absent.
class DeviceInfoService : public DeviceInfoProviding
{
public:
    // rootFolder: where the kernel's and the distribution's files are read ("/" live).
    // homeFolder: the folder whose volume's free space is reported (the user's home by default).
    explicit DeviceInfoService(QString rootFolder = QStringLiteral("/"), QString homeFolder = {});

    DeviceProfile collectProfile() const override;

    // Marketing family of a model identifier ("MacBookPro18,1" gives "MacBook Pro"); "Mac" otherwise.
    static QString modelFamilyName(const QString &modelIdentifier);

private:
    QString m_rootFolder;
    QString m_homeFolder;
};

} // namespace velmorant
