#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace velmorant {

// The six contact channels, in display order.
enum class ContactPreferenceKind {
    emailMarketing,
    emailTransactional,
    smsMarketing,
    smsTransactional,
    whatsAppMarketing,
    whatsAppTransactional,
};

// "SMS marketing" and so on.
QString title(ContactPreferenceKind kind);
// The snake-case key of the kind in request and reply bodies: "sms_marketing".
QString wireKey(ContactPreferenceKind kind);

// State of a channel's synchronisation to the messaging platform.
enum class ContactPreferenceSyncStatus { synced, pending, failed, unavailable };

// One channel as the service reports it. Decoding is lenient: every key may be missing,
// "last_updated" stands in for the three dates and "pending" for the sync status; a
// mistyped value or an unknown status still fails.
struct ContactPreferenceOption
{
    QString emailAddress;
    bool subscribed = false;
    std::optional<Date> updatedAt;
    std::optional<Date> consentTimestamp;
    std::optional<QString> consentSource;
    std::optional<Date> lastSyncedAt;
    ContactPreferenceSyncStatus syncStatus = ContactPreferenceSyncStatus::synced;
    std::optional<QString> syncError;

    // A channel without data: not subscribed, synced, with the given consent source.
    static ContactPreferenceOption placeholder(const QString &consentSource);

    bool operator==(const ContactPreferenceOption &) const = default;
};

// Reads the older single "last_updated" date and "pending" flag where the newer keys are absent.
void fromJson(const JsonReader &in, ContactPreferenceOption &out);

template <> struct JsonFields<ContactPreferenceOption>
{
    using R = ContactPreferenceOption;
    static constexpr auto syncStatus = field(u"sync_status", &R::syncStatus, FieldRule::fallback);
    static constexpr std::tuple fields {
        field(u"email_address", &R::emailAddress, FieldRule::fallback),
        field(u"subscribed", &R::subscribed, FieldRule::fallback),
        field(u"updated_at", &R::updatedAt),
        field(u"consent_timestamp", &R::consentTimestamp),
        field(u"consent_source", &R::consentSource),
        field(u"last_synced_at", &R::lastSyncedAt),
        syncStatus,
        field(u"sync_error", &R::syncError),
    };
};

// The owner's preferences; a channel the reply leaves out reads as a placeholder.
struct ContactPreferencesSnapshot
{
    std::optional<QString> phoneNumber;
    ContactPreferenceOption emailMarketing;
    ContactPreferenceOption emailTransactional;
    ContactPreferenceOption smsMarketing;
    ContactPreferenceOption smsTransactional;
    ContactPreferenceOption whatsAppMarketing;
    ContactPreferenceOption whatsAppTransactional;

    const ContactPreferenceOption &option(ContactPreferenceKind kind) const;

    bool operator==(const ContactPreferencesSnapshot &) const = default;
};

// The channels beside the phone number, each under its wire key.
void toJson(JsonWriter &out, const ContactPreferencesSnapshot &value);
void fromJson(const JsonReader &in, ContactPreferencesSnapshot &out);

template <> struct JsonFields<ContactPreferencesSnapshot>
{
    using R = ContactPreferencesSnapshot;
    static constexpr std::tuple fields { field(u"phone_number", &R::phoneNumber) };
};

// The channel choices being edited.
struct ContactPreferencesDraft
{
    bool emailMarketing = false;
    bool emailTransactional = false;
    bool smsMarketing = false;
    bool smsTransactional = false;
    bool whatsAppMarketing = false;
    bool whatsAppTransactional = false;

    bool value(ContactPreferenceKind kind) const;
    void setValue(ContactPreferenceKind kind, bool subscribed);

    bool operator==(const ContactPreferencesDraft &) const = default;
};

// A change sent to the service; an absent channel stays as the service has it. Only encoded.
struct ContactPreferencesUpdateRequest
{
    QString emailAddress;
    QString serialNumber;
    QString postCode;
    std::optional<QString> phoneNumber;
    std::optional<bool> emailMarketing;
    std::optional<bool> emailTransactional;
    std::optional<bool> smsMarketing;
    std::optional<bool> smsTransactional;
    std::optional<bool> whatsAppMarketing;
    std::optional<bool> whatsAppTransactional;

    const std::optional<bool> &channel(ContactPreferenceKind kind) const;
    void setChannel(ContactPreferenceKind kind, std::optional<bool> subscribed);

    bool operator==(const ContactPreferencesUpdateRequest &) const = default;
};

// The fixed keys, then each channel that changes under its wire key.
void toJson(JsonWriter &out, const ContactPreferencesUpdateRequest &value);

template <> struct JsonFields<ContactPreferencesUpdateRequest>
{
    using R = ContactPreferencesUpdateRequest;
    static constexpr std::tuple fields {
        field(u"email_address", &R::emailAddress),
        field(u"serial_number", &R::serialNumber),
        field(u"post_code", &R::postCode),
        field(u"phone_number", &R::phoneNumber),
    };
};

template <> struct JsonCoding<ContactPreferencesUpdateRequest> : JsonEncoding<ContactPreferencesUpdateRequest>
{
};

// A typed mobile number in international form ("+447700900123"), or empty when it is not
// usable. Spaces, dashes and brackets go; "00" becomes "+", a leading "07" or a ten-digit
// "7…" number is taken as British. The result must be "+" and 8 to 15 digits, the first not 0.
std::optional<QString> normalizedPhoneNumber(QStringView text);

} // namespace velmorant

template <> struct velmorant::EnumTexts<velmorant::ContactPreferenceKind>
{
    using K = velmorant::ContactPreferenceKind;
    static constexpr std::array values { std::pair { K::emailMarketing, "emailMarketing" },
        std::pair { K::emailTransactional, "emailTransactional" }, std::pair { K::smsMarketing, "smsMarketing" },
        std::pair { K::smsTransactional, "smsTransactional" }, std::pair { K::whatsAppMarketing, "whatsAppMarketing" },
        std::pair { K::whatsAppTransactional, "whatsAppTransactional" } };
};

template <> struct velmorant::EnumTexts<velmorant::ContactPreferenceSyncStatus>
{
    using S = velmorant::ContactPreferenceSyncStatus;
    static constexpr std::array values { std::pair { S::synced, "synced" }, std::pair { S::pending, "pending" },
        std::pair { S::failed, "failed" }, std::pair { S::unavailable, "unavailable" } };
};
