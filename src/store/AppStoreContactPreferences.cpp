/*
 * Keeps the contact-preference screen's state in the store. It picks the email, post code, serial
 * number and phone that identify the customer, loads the server's snapshot, tracks the user's
 * edits in a draft, and sends only the changed channels back. Email, post code and phone each come
 * from the first usable value in a fixed priority list of live order, saved order, coverage and
 * registration fields. Loads and successful saves both end in applyContactPreferencesSnapshot,
 * which rebuilds the draft and both phone fields together, so no change is shown afterwards. A
 * refresh generation counter, moved by loads, resets and successful saves, lets only the newest
 * answer land.
 */
#include "store/AppStore.h"

#include "store/ContactValidation.h"
#include "store/PostCode.h"

#include <algorithm>
#include <array>

namespace velmorant {

namespace {

// Category under which every debug event of this file is recorded.
const QString contactCategory = QStringLiteral("Contact Preferences");

// The six kinds in one fixed order; every loop over drafts, snapshots and update requests walks
// this list, so a kind absent here would be neither loaded into a draft, compared nor sent.
constexpr std::array allKinds {
    ContactPreferenceKind::emailMarketing,
    ContactPreferenceKind::emailTransactional,
    ContactPreferenceKind::smsMarketing,
    ContactPreferenceKind::smsTransactional,
    ContactPreferenceKind::whatsAppMarketing,
    ContactPreferenceKind::whatsAppTransactional,
};

// True for the four SMS and WhatsApp kinds: switching one of them on is what makes a valid mobile
// number required.
bool needsPhoneNumber(ContactPreferenceKind kind)
{
    return kind != ContactPreferenceKind::emailMarketing && kind != ContactPreferenceKind::emailTransactional;
}

// The normalised number when the normaliser takes it, else the trimmed text.
QString comparablePhoneNumber(const QString &text)
{
    // Used for change detection, so two spellings the normaliser maps to one number compare equal,
    // while a number it refuses is compared as typed, minus surrounding spaces.
    return normalizedPhoneNumber(text).value_or(text.trimmed());
}

// Mirrors the snapshot's subscribed flag for every kind, so a fresh draft reports no changes
// against that snapshot.
ContactPreferencesDraft draftFrom(const ContactPreferencesSnapshot &snapshot)
{
    ContactPreferencesDraft draft;
    for (const ContactPreferenceKind kind : allKinds)
        draft.setValue(kind, snapshot.option(kind).subscribed);
    return draft;
}

// The first present candidate, trimmed, that `accepts` takes.
template <typename Accepts>
std::optional<QString> firstAccepted(std::initializer_list<std::optional<QString>> candidates, Accepts accepts)
{
    // Candidates are tried in the order given, so the caller's list is its priority; absent ones
    // are skipped, and the trimmed text rather than the original is returned.
    for (const std::optional<QString> &candidate : candidates) {
        if (!candidate)
            continue;
        const QString trimmed = candidate->trimmed();
        if (accepts(trimmed))
            return trimmed;
    }
    return std::nullopt;
}

// Reads one optional field through a member pointer, giving nothing when there is no order at all.
std::optional<QString> billing(const std::optional<OrderDetails> &order, std::optional<QString> OrderAddress::*field)
{
    return order ? order->billing.*field : std::nullopt;
}

std::optional<QString> delivery(const std::optional<OrderDetails> &order, std::optional<QString> OrderAddress::*field)
{
    return order ? order->delivery.*field : std::nullopt;
}

// First item whose serial number is present, even if blank; blank and placeholder values are
// weeded out by contactSerialNumber.
std::optional<QString> itemSerialNumber(const std::optional<OrderDetails> &order)
{
    if (!order)
        return std::nullopt;
    for (const OrderItem &item : order->items) {
        if (item.serialNumber)
            return item.serialNumber;
    }
    return std::nullopt;
}

} // namespace

std::optional<ContactPreferencesSnapshot> AppStore::loadedContactPreferences() const
{
    return m_contactPreferencesState.value();
}

// Priority: live order billing then delivery, then the same two from the last saved order, then
// the registration email; the first that passes isValidEmailAddress wins.
std::optional<QString> AppStore::contactEmailAddress() const
{
    const auto &order = m_orderDetails;
    const auto &saved = m_settings.lastOrderDetails;
    return firstAccepted(
        { billing(order, &OrderAddress::email), delivery(order, &OrderAddress::email),
            billing(saved, &OrderAddress::email), delivery(saved, &OrderAddress::email), m_registrationEmail },
        [](const QString &text) { return isValidEmailAddress(text); });
}

// Like the email search, but the live coverage record sits between the live and saved orders, the
// saved coverage after them and m_postCode last; the winner is reformatted by formattedPostCode.
std::optional<QString> AppStore::contactPostCode() const
{
    const auto &order = m_orderDetails;
    const auto &saved = m_settings.lastOrderDetails;
    const std::optional<QString> found
        = firstAccepted({ billing(order, &OrderAddress::postCode), delivery(order, &OrderAddress::postCode),
                            m_coverageRecord ? m_coverageRecord->postCode : std::nullopt,
                            billing(saved, &OrderAddress::postCode), delivery(saved, &OrderAddress::postCode),
                            m_settings.lastCoverage ? m_settings.lastCoverage->postCode : std::nullopt, m_postCode },
            [](const QString &text) { return isValidPostCode(text); });
    if (!found)
        return std::nullopt;
    return formattedPostCode(*found);
}

// Coverage serials rank above order item serials, and the device profile comes last.
QString AppStore::contactSerialNumber() const
{
    const std::initializer_list<std::optional<QString>> candidates {
        m_coverageRecord ? std::optional<QString>(m_coverageRecord->serialNumber) : std::nullopt,
        m_settings.lastCoverage ? std::optional<QString>(m_settings.lastCoverage->serialNumber) : std::nullopt,
        itemSerialNumber(m_orderDetails),
        itemSerialNumber(m_settings.lastOrderDetails),
        m_deviceProfile.serialNumber,
    };
    for (const std::optional<QString> &candidate : candidates) {
        if (!candidate)
            continue;
        // Compared after trimming and uppercasing, so " ab12 " becomes "AB12" and "unknown" is
        // skipped like "UNKNOWN".
        const QString serialNumber = candidate->trimmed().toUpper();
        if (!serialNumber.isEmpty() && serialNumber != QLatin1String("UNKNOWN"))
            return serialNumber;
    }
    // When no candidate survives, the device serial is returned uppercased but untrimmed, so the
    // result may be blank or "UNKNOWN".
    return m_deviceProfile.serialNumber.toUpper();
}

// Only order addresses are searched; the first phone the normaliser takes is returned in its
// normalised form.
std::optional<QString> AppStore::orderContactPhoneNumber() const
{
    const auto &order = m_orderDetails;
    const auto &saved = m_settings.lastOrderDetails;
    const std::optional<QString> found
        = firstAccepted({ billing(order, &OrderAddress::phone), delivery(order, &OrderAddress::phone),
                            billing(saved, &OrderAddress::phone), delivery(saved, &OrderAddress::phone) },
            [](const QString &text) { return normalizedPhoneNumber(text).has_value(); });
    if (!found)
        return std::nullopt;
    return normalizedPhoneNumber(*found);
}

bool AppStore::canManageContactPreferences() const
{
    // Both searches must succeed because every fetch and update request is keyed by the email and
    // post code.
    return !m_settings.orvantaModeEnabled && isDeviceRegistered() && contactEmailAddress() && contactPostCode();
}

void AppStore::applyContactPreferencesSnapshot(
    const ContactPreferencesSnapshot &snapshot, const std::optional<QString> &phoneNumber)
{
    // Phone priority: the snapshot's own number, then the caller's number, then the order phone,
    // else empty.
    QString phone;
    if (snapshot.phoneNumber)
        phone = *snapshot.phoneNumber;
    else if (phoneNumber)
        phone = *phoneNumber;
    else
        phone = orderContactPhoneNumber().value_or(QString());
    // Edited and saved numbers get the same value and the draft is rebuilt from the snapshot, so
    // hasContactPreferenceChanges reports false right after.
    setContactPreferencePhoneNumber(phone);
    m_savedContactPreferencePhoneNumber = phone;
    setContactPreferencesDraft(draftFrom(snapshot));
    setContactPreferencePhoneError(std::nullopt);
}

void AppStore::resetContactPreferences()
{
    // Moving the generation makes any load still awaiting its reply drop that reply at its
    // generation check.
    ++m_contactPreferencesRefreshGeneration;
    setContactPreferencesState(AppDataState<ContactPreferencesSnapshot>::idle());
    m_lastSettledContactPreferencesState = AppDataState<ContactPreferencesSnapshot>::idle();
    setContactPreferencesDraft(std::nullopt);
    setContactPreferencePhoneNumber(QString());
    m_savedContactPreferencePhoneNumber.clear();
    setContactPreferencePhoneError(std::nullopt);
    setIsUpdatingEmailMarketingPreference(false);
    setIsUpdatingContactPreferences(false);
}

QCoro::Task<void> AppStore::loadContactPreferences(CancellationToken token)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    // Resets move the same counter, so one comparison drops answers overtaken by either.
    const int generation = ++m_contactPreferencesRefreshGeneration;
    const std::optional<QString> email = contactEmailAddress();
    const std::optional<QString> postCode = contactPostCode();
    // Without an email or post code no request can be keyed, so all screen state is cleared rather
    // than left stale.
    if (!canManageContactPreferences() || !email || !postCode) {
        resetContactPreferences();
        co_return;
    }
    using State = AppDataState<ContactPreferencesSnapshot>;
    // A load started while another is in flight keeps the earlier settled state instead of
    // recording the loading state as the fallback.
    if (!m_contactPreferencesState.is<State::Loading>())
        m_lastSettledContactPreferencesState = m_contactPreferencesState;
    const std::optional<ContactPreferencesSnapshot> cached = m_contactPreferencesState.value();
    // Loading keeps the cached snapshot so the screen can still show the previous values.
    setContactPreferencesState(State::loading(cached));

    std::optional<ContactPreferencesSnapshot> snapshot;
    std::exception_ptr failure;
    try {
        auto fetched
            = m_services.api->fetchNotificationPreferences({ *email, contactSerialNumber(), *postCode }, token);
        snapshot = co_await std::move(fetched);
    } catch (...) {
        failure = std::current_exception();
    }
    // A newer load, reset or successful save has moved the counter since this load began, so its
    // reply is ignored.
    if (generation != m_contactPreferencesRefreshGeneration)
        co_return;
    if (token.isCancelled()) {
        // Whatever came back belongs to a screen that has gone.
        setContactPreferencesState(m_lastSettledContactPreferencesState);
        co_return;
    }

    if (snapshot) {
        setContactPreferencesState(State::success(*snapshot, m_services.clock->now()));
        m_lastSettledContactPreferencesState = m_contactPreferencesState;
        // Replaces the draft and phone fields with the server's values, discarding edits made
        // while loading.
        applyContactPreferencesSnapshot(*snapshot);
        recordDebugEvent(contactCategory, QStringLiteral("Contact preferences loaded"));
        co_return;
    }
    const AppAPIError error = convertedError(failure);
    // A cancelled request puts back the state from before this load instead of recording a
    // failure.
    if (error.kind() == AppAPIError::Case::cancelled) {
        setContactPreferencesState(m_lastSettledContactPreferencesState);
        co_return;
    }
    // The failure state keeps the cached snapshot, so loadedContactPreferences still returns it.
    setContactPreferencesState(State::failure(error, cached));
    m_lastSettledContactPreferencesState = m_contactPreferencesState;
    // An empty phone box is prefilled from the order so the user has a number to start from.
    if (m_contactPreferencePhoneNumber.isEmpty())
        setContactPreferencePhoneNumber(orderContactPhoneNumber().value_or(QString()));
    // A draft is built from the cache only when none exists, so edits already made survive; the
    // current phone is used only if the cached snapshot has none.
    if (cached && !m_contactPreferencesDraft)
        applyContactPreferencesSnapshot(*cached, m_contactPreferencePhoneNumber);
    recordDebugEvent(contactCategory, QStringLiteral("Contact preference load failed: ") + error.message());
}

bool AppStore::hasContactPreferenceChanges() const
{
    const std::optional<ContactPreferencesSnapshot> snapshot = loadedContactPreferences();
    if (!snapshot || !m_contactPreferencesDraft)
        return false;
    for (const ContactPreferenceKind kind : allKinds) {
        if (m_contactPreferencesDraft->value(kind) != snapshot->option(kind).subscribed)
            return true;
    }
    // Phone is checked last, on comparable forms, so retyping the same number in another spelling
    // the normaliser accepts is not a change.
    return comparablePhoneNumber(m_contactPreferencePhoneNumber)
        != comparablePhoneNumber(m_savedContactPreferencePhoneNumber);
}

bool AppStore::canSaveContactPreferences() const
{
    return hasContactPreferenceChanges() && !m_isUpdatingContactPreferences && loadedContactPreferences();
}

bool AppStore::contactPreferenceValue(ContactPreferenceKind kind) const
{
    // Draft first, then the loaded snapshot, else off.
    if (m_contactPreferencesDraft)
        return m_contactPreferencesDraft->value(kind);
    const std::optional<ContactPreferencesSnapshot> snapshot = loadedContactPreferences();
    return snapshot && snapshot->option(kind).subscribed;
}

QString AppStore::contactPreferenceStatusText(ContactPreferenceKind kind) const
{
    const std::optional<ContactPreferencesSnapshot> snapshot = loadedContactPreferences();
    // An unavailable sync status from the server outranks the on/off value.
    if (snapshot && snapshot->option(kind).syncStatus == ContactPreferenceSyncStatus::unavailable)
        return QStringLiteral("Not available");
    return contactPreferenceValue(kind) ? QStringLiteral("On") : QStringLiteral("Off");
}

void AppStore::setContactPreference(ContactPreferenceKind kind, bool value)
{
    std::optional<ContactPreferencesDraft> draft = m_contactPreferencesDraft;
    // The first toggle seeds a draft from the snapshot; with no snapshot loaded the toggle is not
    // recorded at all.
    if (!draft) {
        if (const std::optional<ContactPreferencesSnapshot> snapshot = loadedContactPreferences())
            draft = draftFrom(*snapshot);
    }
    if (draft) {
        draft->setValue(kind, value);
        setContactPreferencesDraft(std::move(draft));
    }
    // The phone error stays only when an SMS or WhatsApp kind is switched on while the current
    // number still fails to normalise; any other toggle clears it.
    const bool keepsPhoneError
        = needsPhoneNumber(kind) && value && !normalizedPhoneNumber(m_contactPreferencePhoneNumber);
    if (!keepsPhoneError)
        setContactPreferencePhoneError(std::nullopt);
    setMessage(std::nullopt);
    setErrorMessage(std::nullopt);
}

void AppStore::discardContactPreferenceChanges()
{
    const std::optional<ContactPreferencesSnapshot> snapshot = loadedContactPreferences();
    if (!snapshot)
        return;
    // Restores the saved number, unless the snapshot carries its own, which
    // applyContactPreferencesSnapshot prefers.
    applyContactPreferencesSnapshot(*snapshot, m_savedContactPreferencePhoneNumber);
    setMessage(std::nullopt);
    setErrorMessage(std::nullopt);
}

// Returns the normalised number after writing it back into the field, returns nothing for an empty
// field when no number is required, and otherwise sets the phone error and throws invalidDetails
// for saveContactPreferences to catch.
std::optional<QString> AppStore::validatedContactPhoneNumber(bool required)
{
    const QString trimmed = m_contactPreferencePhoneNumber.trimmed();
    QString problem;
    if (!trimmed.isEmpty()) {
        if (std::optional<QString> normalized = normalizedPhoneNumber(trimmed)) {
            setContactPreferencePhoneNumber(*normalized);
            return normalized;
        }
        problem = QStringLiteral("Enter a valid mobile number, including the country code if it is outside the UK.");
    } else if (!required) {
        return std::nullopt;
    } else {
        problem = QStringLiteral("Enter a valid mobile number before saving SMS or WhatsApp preferences.");
    }
    setContactPreferencePhoneError(problem);
    throw AppAPIError(AppAPIError::Case::invalidDetails);
}

QCoro::Task<void> AppStore::saveContactPreferences()
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    const std::optional<ContactPreferencesSnapshot> snapshot = loadedContactPreferences();
    const std::optional<QString> email = contactEmailAddress();
    const std::optional<QString> postCode = contactPostCode();
    // Any missing input records an invalidDetails failure that keeps the snapshot, and nothing is
    // sent.
    if (!canManageContactPreferences() || !email || !postCode || !m_contactPreferencesDraft || !snapshot) {
        setContactPreferencesState(AppDataState<ContactPreferencesSnapshot>::failure(
            AppAPIError(AppAPIError::Case::invalidDetails), snapshot));
        co_return;
    }
    const ContactPreferencesDraft draft = *m_contactPreferencesDraft;
    bool anyChannelChanged = false;
    bool required = false;
    ContactPreferencesUpdateRequest request;
    request.emailAddress = *email;
    request.serialNumber = contactSerialNumber();
    request.postCode = *postCode;
    // Only kinds whose draft value differs from the snapshot go into the request; unchanged
    // channels are left out.
    for (const ContactPreferenceKind kind : allKinds) {
        if (draft.value(kind) == snapshot->option(kind).subscribed)
            continue;
        anyChannelChanged = true;
        // Switching smsMarketing on makes a number required; switching it off does not.
        required = required || (needsPhoneNumber(kind) && draft.value(kind));
        request.setChannel(kind, draft.value(kind));
    }
    // An edited number is required too, so clearing a saved number fails validation instead of
    // being dropped silently.
    required = required
        || comparablePhoneNumber(m_contactPreferencePhoneNumber)
            != comparablePhoneNumber(m_savedContactPreferencePhoneNumber);

    // An unchanged number the normaliser refuses (a stored landline) is left out rather than
    // blocking changes that need no number.
    if (required || normalizedPhoneNumber(m_contactPreferencePhoneNumber.trimmed())) {
        try {
            request.phoneNumber = validatedContactPhoneNumber(required);
        } catch (const AppAPIError &) {
            // validatedContactPhoneNumber has just set the phone error, which is also shown as the
            // screen error.
            setErrorMessage(m_contactPreferencePhoneError);
            co_return;
        }
    }
    // A valid number is attached even when unchanged, so this message appears only when no channel
    // changed and no usable number is present.
    if (!anyChannelChanged && !request.phoneNumber) {
        setMessage(QStringLiteral("No contact preference changes to save."));
        co_return;
    }
    auto sent = sendContactPreferencesUpdate(std::move(request), QStringLiteral("Contact preferences saved."));
    co_await std::move(sent);
}

QCoro::Task<void> AppStore::sendContactPreferencesUpdate(ContactPreferencesUpdateRequest request, QString successText)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    using State = AppDataState<ContactPreferencesSnapshot>;
    const std::optional<ContactPreferencesSnapshot> cached = loadedContactPreferences();
    // Only a request whose emailMarketing member tests true raises the email-marketing busy flag.
    if (request.emailMarketing)
        setIsUpdatingEmailMarketingPreference(true);
    setIsUpdatingContactPreferences(true);
    setContactPreferencesState(State::loading(cached));
    setContactPreferencePhoneError(std::nullopt);
    setErrorMessage(std::nullopt);
    setMessage(std::nullopt);
    // Taken before the await; if it has moved when the reply arrives, the reply is dropped but the
    // busy flags below are still lowered.
    const quint64 resetGeneration = m_resetGeneration;

    std::optional<ContactPreferencesSnapshot> snapshot;
    std::exception_ptr failure;
    try {
        auto updated = m_services.api->updateNotificationPreferences(request);
        snapshot = co_await std::move(updated);
    } catch (...) {
        failure = std::current_exception();
    }

    if (m_resetGeneration == resetGeneration) {
        if (snapshot) {
            // A load asked before this reply must not put the old choices back.
            ++m_contactPreferencesRefreshGeneration;
            setContactPreferencesState(State::success(*snapshot, m_services.clock->now()));
            // The number sent, or else the edited one, is passed on; the reply's own number still
            // wins inside applyContactPreferencesSnapshot.
            applyContactPreferencesSnapshot(
                *snapshot, request.phoneNumber ? request.phoneNumber : std::optional(m_contactPreferencePhoneNumber));
            // A saved reply with any kind marked failed counts as partly synced and shows an error
            // instead of the success text.
            const bool partlySynced = std::any_of(allKinds.begin(), allKinds.end(), [&](ContactPreferenceKind kind) {
                return snapshot->option(kind).syncStatus == ContactPreferenceSyncStatus::failed;
            });
            if (partlySynced)
                setErrorMessage(QStringLiteral(
                    "Your preferences were saved, but some changes could not be synced yet. Try again later."));
            else
                setMessage(successText);
            recordDebugEvent(contactCategory, QStringLiteral("Contact preferences saved"));
        } else {
            const AppAPIError error = convertedError(failure);
            // The failure keeps the pre-save snapshot, and the draft is left as the user edited
            // it.
            setContactPreferencesState(State::failure(error, cached));
            setErrorMessage(QStringLiteral("Your contact preferences could not be saved. ") + error.message());
            recordDebugEvent(contactCategory, QStringLiteral("Contact preference update failed: ") + error.message());
        }
    }
    // Lowered on every path, including a dropped reply.
    setIsUpdatingContactPreferences(false);
    setIsUpdatingEmailMarketingPreference(false);
}

} // namespace velmorant
