/*
 * Maps the six contact channels onto the fields of the snapshot, draft and update request through
 * one table of member pointers, and encodes and decodes them. Each accessor looks up the kind's
 * row and dereferences the matching member. Decoding fills missing channels with placeholders, and
 * fills missing dates and sync status from an older reply's single date and pending flag.
 * normalizedPhoneNumber turns a typed number into "+" and digits.
 */
#include "service/ContactPreferences.h"

namespace velmorant {

namespace {

// One channel's display title, its JSON key, and a member pointer into each of the three structs
// that hold it.
struct KindInfo
{
    const char *title;
    const char *wireKey;
    ContactPreferenceOption ContactPreferencesSnapshot::*option;
    bool ContactPreferencesDraft::*choice;
    std::optional<bool> ContactPreferencesUpdateRequest::*change;
};

const KindInfo &info(ContactPreferenceKind kind)
{
    using S = ContactPreferencesSnapshot;
    using D = ContactPreferencesDraft;
    using R = ContactPreferencesUpdateRequest;
    static const std::array<KindInfo, 6> table { {
        { "Email marketing", "email_marketing", &S::emailMarketing, &D::emailMarketing, &R::emailMarketing },
        { "Email transactional", "email_transactional", &S::emailTransactional, &D::emailTransactional,
            &R::emailTransactional },
        { "SMS marketing", "sms_marketing", &S::smsMarketing, &D::smsMarketing, &R::smsMarketing },
        { "SMS transactional", "sms_transactional", &S::smsTransactional, &D::smsTransactional, &R::smsTransactional },
        { "WhatsApp marketing", "whatsapp_marketing", &S::whatsAppMarketing, &D::whatsAppMarketing,
            &R::whatsAppMarketing },
        { "WhatsApp transactional", "whatsapp_transactional", &S::whatsAppTransactional, &D::whatsAppTransactional,
            &R::whatsAppTransactional },
    } };
    // Indexed by the enum's value, so the rows must stay in enumerator order; at() throws for a
    // value outside the six.
    return table.at(static_cast<std::size_t>(kind));
}

} // namespace

QString title(ContactPreferenceKind kind)
{
    return QString::fromLatin1(info(kind).title);
}

QString wireKey(ContactPreferenceKind kind)
{
    return QString::fromLatin1(info(kind).wireKey);
}

ContactPreferenceOption ContactPreferenceOption::placeholder(const QString &consentSource)
{
    ContactPreferenceOption option;
    option.consentSource = consentSource;
    return option;
}

void fromJson(const JsonReader &in, ContactPreferenceOption &out)
{
    // Replies from before per-field dates and sync states carry one date and a pending flag.
    const auto lastUpdated = in.optional<Date>(u"last_updated");
    const bool pending = in.optional<bool>(u"pending").value_or(false);
    readFields(in, out);
    // Each date the reply leaves out takes last_updated, which may itself be absent. A date
    // present in the reply is kept.
    for (auto *date : { &out.updatedAt, &out.consentTimestamp, &out.lastSyncedAt }) {
        if (!*date)
            *date = lastUpdated;
    }
    // A missing consent source gets a fixed default.
    if (!out.consentSource)
        out.consentSource = QStringLiteral("klaviyo");
    // The old pending flag applies only when the sync_status key is absent; a present status wins
    // even when pending is true.
    if (pending && !in.hasValue(JsonFields<ContactPreferenceOption>::syncStatus.name()))
        out.syncStatus = ContactPreferenceSyncStatus::pending;
}

const ContactPreferenceOption &ContactPreferencesSnapshot::option(ContactPreferenceKind kind) const
{
    return this->*info(kind).option;
}

void toJson(JsonWriter &out, const ContactPreferencesSnapshot &value)
{
    writeFields(out, value);
    for (const auto kind : allCases<ContactPreferenceKind>())
        out.set(wireKey(kind), value.option(kind));
}

void fromJson(const JsonReader &in, ContactPreferencesSnapshot &out)
{
    readFields(in, out);
    for (const auto kind : allCases<ContactPreferenceKind>()) {
        // A channel the reply omits becomes a placeholder whose consent source is the channel's
        // title, for example "SMS marketing".
        out.*info(kind).option = in.optional<ContactPreferenceOption>(wireKey(kind))
                                     .value_or(ContactPreferenceOption::placeholder(title(kind)));
    }
}

bool ContactPreferencesDraft::value(ContactPreferenceKind kind) const
{
    return this->*info(kind).choice;
}

void ContactPreferencesDraft::setValue(ContactPreferenceKind kind, bool subscribed)
{
    this->*info(kind).choice = subscribed;
}

const std::optional<bool> &ContactPreferencesUpdateRequest::channel(ContactPreferenceKind kind) const
{
    return this->*info(kind).change;
}

void ContactPreferencesUpdateRequest::setChannel(ContactPreferenceKind kind, std::optional<bool> subscribed)
{
    this->*info(kind).change = subscribed;
}

void toJson(JsonWriter &out, const ContactPreferencesUpdateRequest &value)
{
    writeFields(out, value);
    for (const auto kind : allCases<ContactPreferenceKind>())
        out.set(wireKey(kind), value.channel(kind));
}

std::optional<QString> normalizedPhoneNumber(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString number;
    // Two spare characters allow for growth: replacing "0" in "07…" with "+44" adds two.
    number.reserve(trimmed.size() + 2);
    for (const QChar c : trimmed) {
        if (c != u' ' && c != u'-' && c != u'(' && c != u')')
            number.append(c);
    }
    // Examples: "0044 7700 900123" becomes "+447700900123", "07700 900123" becomes
    // "+447700900123", and a ten-digit "7700900123" becomes "+447700900123".
    if (number.startsWith(u"00"))
        number.replace(0, 2, QStringLiteral("+"));
    else if (number.startsWith(u"07"))
        number.replace(0, 1, QStringLiteral("+44"));
    else if (number.startsWith(u'7') && number.size() == 10)
        number.prepend(QStringLiteral("+44"));

    // "+" then 8 to 15 ASCII digits, the first not 0.
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // A length of 9 to 16 is the "+" plus 8 to 15 digits, and it guarantees that index 1 exists.
    // The first digit is checked on its own so that 0 can be excluded.
    if (number.size() < 9 || number.size() > 16 || number.front() != u'+' || !isDigit(number.at(1))
        || number.at(1) == u'0')
        return std::nullopt;
    // Any other character left over, such as a dot, a letter or a second "+", rejects the number.
    for (qsizetype i = 2; i < number.size(); ++i) {
        if (!isDigit(number.at(i)))
            return std::nullopt;
    }
    return number;
}

} // namespace velmorant
