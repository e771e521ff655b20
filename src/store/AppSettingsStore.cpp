/*
 * Keeps the settings record as JSON bytes under one key. Loading falls back to the default record
 * whenever the stored value is missing, not bytes or not decodable, and first copies an unreadable
 * value aside so a later save cannot destroy it. Saving refuses a record holding a non-finite
 * number, since that would store bytes that no longer decode, and logs rather than reports any
 * failure.
 */
#include "store/AppSettingsStore.h"

#include "platform/Error.h"
#include "platform/Log.h"

#include <cmath>
#include <optional>

namespace velmorant {

namespace {

const Log appSettingsStoreLog("Settings");

// The JSON writer turns a number it cannot write into null, which would make the whole
// stored record unreadable; such a record counts as one that does not encode.
bool allNumbersFinite(const QJsonValue &value)
{
    // Any number is checked here; NaN or an infinity fails the whole value.
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    // Arrays and objects recurse, so one NaN deep inside a nested record still rejects it.
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            if (!allNumbersFinite(element))
                return false;
        }
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!allNumbersFinite(it.value()))
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<QByteArray> encodeSettings(const AppSettings &settings)
{
    const QJsonValue encoded = encodeJsonValue(settings);
    if (!allNumbersFinite(encoded))
        return std::nullopt;
    return serializeJson(encoded);
}

AppSettingsStore::AppSettingsStore(DefaultsDomain defaults, QString key)
    : m_defaults(std::move(defaults))
    , m_key(std::move(key))
{
}

QString AppSettingsStore::backupKey() const
{
    return m_key + QStringLiteral(".unreadable");
}

AppSettings AppSettingsStore::load() const
{
    const QVariant stored = m_defaults.value(m_key);
    // Nothing stored is the first-run case: defaults, with nothing copied or logged.
    if (!stored.isValid())
        return AppSettings::defaultValue();
    if (stored.typeId() != QMetaType::QByteArray) {
        keepUnreadable(stored, QStringLiteral("the stored value is not data"));
        return AppSettings::defaultValue();
    }
    try {
        return decodeJson<AppSettings>(stored.toByteArray());
    } catch (const DecodingError &error) {
        // A decoding error that carries a path has " at <path>" inserted before its description.
        const QString where = error.path().isEmpty() ? QString() : QStringLiteral(" at %1").arg(error.path());
        keepUnreadable(stored, QStringLiteral("decoding failed%1: %2").arg(where, Log::priv(error.description())));
    } catch (const std::exception &error) {
        keepUnreadable(stored, QStringLiteral("decoding failed: %1").arg(Log::priv(QString::fromUtf8(error.what()))));
    }
    return AppSettings::defaultValue();
}

void AppSettingsStore::keepUnreadable(const QVariant &stored, const QString &reason) const
{
    const QString base = backupKey();
    QString target = base;
    // Probes ".unreadable", then ".unreadable.2", ".3" and so on until a free key; a key already
    // holding this same value ends the search without writing, so repeated loads of one bad value
    // add no further copies.
    for (int number = 2; m_defaults.contains(target); ++number) {
        if (m_defaults.value(target) == stored) {
            appSettingsStoreLog.warning(
                QStringLiteral("Unreadable settings under \"%1\" (%2) are already kept under \"%3\"; using "
                               "the defaults.")
                    .arg(m_key, reason, target));
            return;
        }
        target = base + QStringLiteral(".%1").arg(number);
    }
    // The copy goes under the first free key; a write failure is only logged, and loading still
    // returns the defaults.
    try {
        m_defaults.setValue(target, stored);
        appSettingsStoreLog.warning(
            QStringLiteral("Unreadable settings under \"%1\" (%2) kept under \"%3\"; using the defaults.")
                .arg(m_key, reason, target));
    } catch (const Error &error) {
        appSettingsStoreLog.error(
            QStringLiteral("Unreadable settings under \"%1\" (%2) could not be kept: %3; using the defaults.")
                .arg(m_key, reason, error.localizedDescription()));
    }
}

void persistSettings(const AppSettingsStore &store, const AppSettings &settings)
{
    const auto bytes = encodeSettings(settings);
    // A record that cannot be encoded leaves the previous bytes in place rather than storing a
    // value that would not decode.
    if (!bytes) {
        appSettingsStoreLog.warning(
            QStringLiteral("The settings hold a number that cannot be written; the stored value is kept."));
        return;
    }
    try {
        store.defaults().setData(store.key(), *bytes);
    } catch (const Error &error) {
        appSettingsStoreLog.error(QStringLiteral("Could not save the settings: %1").arg(error.localizedDescription()));
    }
}

} // namespace velmorant
