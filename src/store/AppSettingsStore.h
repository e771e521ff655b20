#pragma once

#include "platform/DefaultsDomain.h"
#include "store/AppSettings.h"

#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace velmorant {

// Reads the settings record kept as JSON bytes under one key of a defaults domain.
class AppSettingsStore
{
public:
    static constexpr QStringView settingsKey = u"Velmorant.AppSettings";

    explicit AppSettingsStore(DefaultsDomain defaults, QString key = settingsKey.toString());

    const DefaultsDomain &defaults() const { return m_defaults; }
    const QString &key() const { return m_key; }
    // "<key>.unreadable"; later distinct copies go to "<key>.unreadable.2", ".3", ...
    QString backupKey() const;

    // The stored record, or the default record when nothing readable is stored. Never fails.
    // This may write: a stored value that cannot be read is first copied to the backup key
    // (unless an identical copy is already there) and logged, so the next save does not
    // destroy the only copy of it.
    AppSettings load() const;

private:
    void keepUnreadable(const QVariant &stored, const QString &reason) const;

    DefaultsDomain m_defaults;
    QString m_key;
};

// The record's stored bytes; absent when it holds a number JSON cannot carry.
std::optional<QByteArray> encodeSettings(const AppSettings &settings);

// Encodes the record and stores the bytes under the store's key, replacing the previous
// value. When the record cannot be encoded, or the domain cannot be written, the stored
// value stays as it was; the failure is logged, not reported.
void persistSettings(const AppSettingsStore &store, const AppSettings &settings);

} // namespace velmorant
