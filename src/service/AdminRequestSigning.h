#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace velmorant {

// What the admin-panel check needs of the installation: its record and signatures made with the
// key already stored (never a new one).
class AdminRequestSigning
{
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    virtual ~AdminRequestSigning() = default;

    // The installation ID kept for this serial number; none when there is no record.
    virtual std::optional<QString> installationID(const QString &serialNumber) = 0;
    // The four signed-call headers of a request; throws when the stored key cannot sign.
    virtual Headers signedHeaders(
        const QByteArray &method, const QString &path, const QByteArray &body, const QString &installationID)
        = 0;
};

} // namespace velmorant
