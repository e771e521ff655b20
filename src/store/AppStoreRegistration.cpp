/*
 * Runs the device coverage check and the activation-code sign-up. checkCoverage validates email,
 * postcode and serial, then loads the stored activation for the serial. It then either looks up
 * the order when an activation exists or asks the service to email a code, and hands the outcome
 * to one of four end methods. These publish states and clear the busy flag. verifyActivationCode
 * submits that code and, on success, runs checkCoverage again. A per-check number and the reset
 * generation let only the newest check, not ended by a reset, publish its outcome.
 */
#include "store/AppStore.h"

#include "engagement/AnalyticsFailureReason.h"
#include "service/VelmorantAPIError.h"
#include "store/ContactValidation.h"
#include "store/PostCode.h"

#include <cmath>

namespace velmorant {

namespace {

// The saved history keeps at most this many records, newest first.
constexpr int coverageHistoryLimit = 10;
// Compared with whole elapsed hours, so a record goes stale once 24 full hours have passed.
constexpr double staleCoverageHours = 24;

const QString registrationCategory = QStringLiteral("Registration");

QString notMatchedText()
{
    return AppAPIError(AppAPIError::Case::noOrderFound).message();
}

// The client's own failure, when the error is one.
std::optional<VelmorantAPIError> clientError(std::exception_ptr error)
{
    // Gives a copy of the thrown VelmorantAPIError; a null pointer or any other exception gives
    // nullopt.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const VelmorantAPIError &own) {
        return own;
    } catch (...) {
    }
    return std::nullopt;
}

bool isPlaceholderSerialNumber(const QString &serialNumber)
{
    const QString trimmed = serialNumber.trimmed();
    // For example, "", "   " and " unknown " count as placeholders; any other text is usable.
    return trimmed.isEmpty() || trimmed.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0;
}

} // namespace

// A CancelledError becomes the cancelled case; everything else, null included, goes through
// AppAPIError::fromError.
AppAPIError AppStore::convertedError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const CancelledError &) {
        return AppAPIError(AppAPIError::Case::cancelled);
    } catch (...) {
    }
    return AppAPIError::fromError(error);
}

QCoro::Task<bool> AppStore::checkCoverage(CancellationToken token)
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    // Field errors from an earlier attempt are cleared before validating.
    setRegistrationEmailError(std::nullopt);
    setPostCodeError(std::nullopt);

    // A refused field: its text under the field and as the error, and the reason counted.
    const auto refuse
        = [this](void (AppStore::*setFieldError)(std::optional<QString>), const QString &text, const QString &reason) {
              (this->*setFieldError)(text);
              // The field text doubles as the general error message, and the reason is counted
              // only when analytics is enabled.
              setErrorMessage(text);
              if (m_settings.analyticsEnabled)
                  m_services.analytics->logEvent(AnalyticsEventName::deviceRegistrationFailed,
                      { { QStringLiteral("failure_reason"), AnalyticsValue::string(reason) } });
          };
    const QString email = m_registrationEmail.trimmed();
    if (!isValidEmailAddress(email)) {
        refuse(&AppStore::setRegistrationEmailError,
            QStringLiteral("Enter a valid email address before checking coverage."), QStringLiteral("invalid_email"));
        co_return false;
    }
    // Trimmed and uppercased before validation, so " sw1a 1aa " becomes "SW1A 1AA"; the stored
    // field text is unchanged.
    const QString postCode = m_postCode.trimmed().toUpper();
    if (!isValidPostCode(postCode)) {
        refuse(&AppStore::setPostCodeError, QStringLiteral("Enter a valid UK postcode before checking coverage."),
            QStringLiteral("invalid_postcode"));
        co_return false;
    }
    // A placeholder serial would bind an installation to a text every such machine shares.
    const QString serialNumber = m_deviceProfile.serialNumber;
    // Unlike the field refusals, an unusable serial logs no analytics event and sets no field
    // error.
    if (!hasUsableSerialNumber()) {
        setErrorMessage(unusableSerialNumberMessage);
        co_return false;
    }

    // Each check takes a new number. isNewest below requires that this is still the latest check
    // and that no reset happened.
    const quint64 number = ++m_coverageCheckNumber;
    const quint64 resetGeneration = m_resetGeneration;
    // Cached values fall back to saved settings so the loading and failure states can carry them.
    std::optional<CoverageRecord> cachedCoverage = m_coverageState.value();
    if (!cachedCoverage)
        cachedCoverage = m_settings.lastCoverage;
    std::optional<OrderDetails> cachedOrder = m_orderState.value();
    if (!cachedOrder)
        cachedOrder = m_settings.lastOrderDetails;

    setIsCheckingCoverage(true);
    setErrorMessage(std::nullopt);
    setMessage(std::nullopt);
    setRegistrationState(AppDataState<RegistrationStatus>::loading());
    setCoverageState(AppDataState<CoverageRecord>::loading(cachedCoverage));
    setOrderState(AppDataState<OrderDetails>::loading(cachedOrder));
    recordDebugEvent(registrationCategory, QStringLiteral("Checking coverage for local device"));
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::deviceRegistrationStarted, {});

    const RegistrationRequest request { email, serialNumber, formattedPostCode(postCode) };
    VelmorantAPIClient &api = *m_services.api;
    const auto isNewest = [&] { return m_resetGeneration == resetGeneration && number == m_coverageCheckNumber; };

    // The record is loaded before hasActivation chooses between an order lookup and a new code.
    try {
        auto loaded = api.loadActivation(serialNumber);
        co_await std::move(loaded);
    } catch (...) {
        // An unreadable record reads as none: the check asks for a new code.
    }

    std::optional<RegistrationResult> result;
    std::optional<ActivationChallenge> challenge;
    std::exception_ptr failure;
    bool lookedUp = false;
    try {
        // Throwing the cancelled case inside the try routes a superseded or cancelled check into
        // the same handling as a service error.
        if (!isNewest() || token.isCancelled())
            throw AppAPIError(AppAPIError::Case::cancelled);
        lookedUp = api.hasActivation(serialNumber);
        if (lookedUp) {
            auto lookup = api.lookupOrder(request, token);
            result = co_await std::move(lookup);
        } else {
            auto requested = api.requestActivation(request, token);
            challenge = co_await std::move(requested);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (m_resetGeneration != resetGeneration) {
        // The reset published its own state; only the busy flag is this check's.
        if (number == m_coverageCheckNumber)
            setIsCheckingCoverage(false);
        co_return false;
    }
    // A newer check owns every published state, so this one leaves even the busy flag to it.
    if (number != m_coverageCheckNumber)
        co_return false;
    // A client error is never treated as a cancellation, even if conversion would call it one.
    if (failure && !clientError(failure) && convertedError(failure).kind() == AppAPIError::Case::cancelled) {
        // Cancelled with no newer check running: close the loading states without a word.
        setRegistrationState(AppDataState<RegistrationStatus>::idle());
        publishCachedCoverageAndOrder(cachedCoverage, cachedOrder);
        setIsCheckingCoverage(false);
        co_return false;
    }

    // Exactly one end method runs; lookedUp tells a failed lookup from a failed code request.
    if (result)
        endCoverageCheckWithResult(*result, email);
    else if (challenge)
        endCoverageCheckWithChallenge(*challenge, cachedCoverage, cachedOrder);
    else if (lookedUp)
        endCoverageCheckWithLookupFailure(failure, cachedCoverage, cachedOrder);
    else
        endCoverageCheckWithRequestFailure(failure, cachedCoverage, cachedOrder);
    // Code-request outcomes return false without rescheduling notifications. The lookup path
    // reschedules and returns true only with a result.
    if (!lookedUp)
        co_return false;
    auto rescheduled = rescheduleAppNotifications();
    co_await std::move(rescheduled);
    co_return result.has_value();
}

void AppStore::endCoverageCheckWithResult(const RegistrationResult &result, const QString &email)
{
    const CoverageRecord &coverage = result.coverage;
    const std::optional<OrderDetails> &order = result.orderDetails;
    setActivationChallenge(std::nullopt);
    setCoverageRecord(coverage);
    setOrderDetails(order);

    // Coverage, order, eligibility and history are each saved by a separate settings update.
    updateSettings([&](AppSettings &settings) { settings.lastCoverage = coverage; });
    updateSettings([&](AppSettings &settings) { settings.lastOrderDetails = order; });
    updateSettings([&](AppSettings &settings) { settings.lastServicePlanEligible = result.servicePlanEligible; });
    // Built from the saved history before it is replaced below; for example, nine older entries
    // plus this record fill the ten slots.
    std::vector<CoverageRecord> history = updatedCoverageHistory(coverage);
    updateSettings([&](AppSettings &settings) { settings.coverageHistory = std::move(history); });

    setCoverageState(AppDataState<CoverageRecord>::success(coverage, coverage.checkedAt));
    // A result without an order publishes an empty order state with the not-matched text, timed
    // now.
    if (order)
        setOrderState(AppDataState<OrderDetails>::success(*order, order->checkedAt));
    else
        setOrderState(AppDataState<OrderDetails>::empty(notMatchedText(), m_services.clock->now()));
    // The order number comes from the order details when present, otherwise from the coverage
    // record, which may have none.
    setRegistrationState(AppDataState<RegistrationStatus>::success(
        RegistrationStatus {
            email,
            coverage.serialNumber,
            order ? std::optional<QString>(order->orderNumber) : coverage.orderNumber,
            coverage.checkedAt,
        },
        coverage.checkedAt));
    setMessage(result.message.value_or(QStringLiteral("Coverage refreshed.")));
    recordDebugEvent(registrationCategory, QStringLiteral("Coverage check succeeded"));
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::deviceRegistrationSuccess, {});
    setIsCheckingCoverage(false);
}

// A code was sent but nothing is registered yet. The registration state returns to idle, and
// cached coverage and order replace the loading states.
void AppStore::endCoverageCheckWithChallenge(ActivationChallenge challenge,
    const std::optional<CoverageRecord> &cachedCoverage, const std::optional<OrderDetails> &cachedOrder)
{
    setActivationChallenge(std::move(challenge));
    setMessage(QStringLiteral("If these details match an order, we've sent a 6-digit code to your email. It expires "
                              "in 10 minutes."));
    setRegistrationState(AppDataState<RegistrationStatus>::idle());
    publishCachedCoverageAndOrder(cachedCoverage, cachedOrder);
    setIsCheckingCoverage(false);
}

// The message prefers the client's own description, while the registration state gets the
// converted error.
void AppStore::endCoverageCheckWithRequestFailure(std::exception_ptr error,
    const std::optional<CoverageRecord> &cachedCoverage, const std::optional<OrderDetails> &cachedOrder)
{
    const AppAPIError converted = convertedError(error);
    const std::optional<VelmorantAPIError> own = clientError(error);
    setErrorMessage(own ? own->localizedDescription() : converted.message());
    setRegistrationState(AppDataState<RegistrationStatus>::failure(converted));
    // Not left loading until the next check.
    publishCachedCoverageAndOrder(cachedCoverage, cachedOrder);
    setIsCheckingCoverage(false);
}

void AppStore::endCoverageCheckWithLookupFailure(std::exception_ptr error,
    const std::optional<CoverageRecord> &cachedCoverage, const std::optional<OrderDetails> &cachedOrder)
{
    const std::optional<VelmorantAPIError> own = clientError(error);
    // A failed activation clears the stored activation for this serial, signals the registration
    // change and drops the pending challenge.
    if (own && own->kind() == VelmorantAPIError::Case::activationFailed) {
        m_services.api->clearActivation(m_deviceProfile.serialNumber);
        Q_EMIT isDeviceRegisteredChanged();
        setActivationChallenge(std::nullopt);
    }
    // A client error is published as invalidResponse, while its own description still becomes the
    // message.
    const AppAPIError published = own ? AppAPIError(AppAPIError::Case::invalidResponse) : convertedError(error);
    // A non-matching order or rejected credentials marks both the email and postcode fields with
    // the not-matched text.
    if (!own
        && (published.kind() == AppAPIError::Case::noOrderFound
            || published.kind() == AppAPIError::Case::invalidCredentials)) {
        const QString text = notMatchedText();
        setRegistrationEmailError(text);
        setPostCodeError(text);
        setErrorMessage(text);
    } else {
        setErrorMessage(own ? own->localizedDescription() : published.message());
    }
    setRegistrationState(AppDataState<RegistrationStatus>::failure(published));
    // Unlike a request failure, a lookup failure is also published on the coverage and order
    // states, each keeping its cached value.
    setCoverageState(AppDataState<CoverageRecord>::failure(published, cachedCoverage));
    setOrderState(AppDataState<OrderDetails>::failure(published, cachedOrder));
    setCoverageRecord(cachedCoverage);
    setOrderDetails(cachedOrder);
    recordDebugEvent(QStringLiteral("API Failure"), QStringLiteral("Coverage check failed: ") + published.message());
    if (m_settings.analyticsEnabled)
        m_services.analytics->logEvent(AnalyticsEventName::deviceRegistrationFailed,
            { { QStringLiteral("failure_reason"),
                AnalyticsValue::string(failureReasonCode(failureKind(published))) } });
    setIsCheckingCoverage(false);
}

void AppStore::publishCachedCoverageAndOrder(
    const std::optional<CoverageRecord> &cachedCoverage, const std::optional<OrderDetails> &cachedOrder)
{
    // Cached values are published with the third argument true; without a cache the state goes
    // idle.
    setCoverageState(cachedCoverage
            ? AppDataState<CoverageRecord>::success(*cachedCoverage, cachedCoverage->checkedAt, true)
            : AppDataState<CoverageRecord>::idle());
    setOrderState(cachedOrder ? AppDataState<OrderDetails>::success(*cachedOrder, cachedOrder->checkedAt, true)
                              : AppDataState<OrderDetails>::idle());
}

void AppStore::refreshCoverage()
{
    // The task is finished only after checkCoverage returns.
    restartTask(
        m_coverageRefreshTask, [](std::shared_ptr<AppStore> store, CancellationToken token) -> QCoro::Task<void> {
            auto check = store->checkCoverage(token);
            co_await std::move(check);
            store->m_coverageRefreshTask.finish(token);
        });
}

void AppStore::refreshCoverageIfStale()
{
    // Needs a live record to age and skips while a check runs.
    if (!m_coverageRecord || m_isCheckingCoverage)
        return;
    // Without an installation record a check would e-mail a new code at every appearance.
    if (!m_services.api->hasActivation(m_deviceProfile.serialNumber))
        return;
    // Hours are truncated: 23.9 elapsed hours gives 23 and no refresh, while 24.2 gives 24 and a
    // refresh.
    const double hours = std::trunc(m_services.clock->now().secondsSince(m_coverageRecord->checkedAt) / 3600.0);
    if (hours >= staleCoverageHours)
        refreshCoverage();
}

std::vector<CoverageRecord> AppStore::updatedCoverageHistory(const CoverageRecord &record) const
{
    std::vector<CoverageRecord> history { record };
    for (const CoverageRecord &entry : m_settings.coverageHistory) {
        // The limit is checked before adding, so at most ten entries result.
        if (int(history.size()) == coverageHistoryLimit)
            break;
        // A saved entry with the same serial and check time is this record again and is skipped.
        if (entry.serialNumber == record.serialNumber && entry.checkedAt == record.checkedAt)
            continue;
        history.push_back(entry);
    }
    return history;
}

ServicePlanDisplayState AppStore::currentServicePlan() const
{
    // A plan on the live record wins; otherwise the saved eligibility chooses between needing a
    // plan and not being eligible.
    if (m_coverageRecord && m_coverageRecord->servicePlan)
        return ServicePlanDisplayState::plan(*m_coverageRecord->servicePlan);
    return m_settings.lastServicePlanEligible ? ServicePlanDisplayState::needsPlan()
                                              : ServicePlanDisplayState::notEligible();
}

bool AppStore::shouldOfferServicePlan() const
{
    // Offered only with a live record and saved eligibility, and then unless the record's plan is
    // active. For example, an eligible record with no plan is offered one.
    if (!m_coverageRecord || !m_settings.lastServicePlanEligible)
        return false;
    if (m_coverageRecord->servicePlan)
        return m_coverageRecord->servicePlan->status() != ServicePlanDetails::Status::active;
    return true;
}

bool AppStore::hasUsableSerialNumber() const
{
    return !isPlaceholderSerialNumber(m_deviceProfile.serialNumber);
}

bool AppStore::isDeviceRegistered() const
{
    // Needs a stored activation plus either an order with items or coverage with a non-empty order
    // number; live values are preferred to saved ones.
    if (!m_services.api->hasActivation(m_deviceProfile.serialNumber))
        return false;
    const std::optional<OrderDetails> &order = m_orderDetails ? m_orderDetails : m_settings.lastOrderDetails;
    if (order && !order->items.empty())
        return true;
    const std::optional<CoverageRecord> &coverage = m_coverageRecord ? m_coverageRecord : m_settings.lastCoverage;
    return coverage && coverage->orderNumber && !coverage->orderNumber->isEmpty();
}

QCoro::Task<bool> AppStore::verifyActivationCode()
{
    const std::shared_ptr<AppStore> keepAlive = shared_from_this();
    // Does nothing without a pending challenge or while a verification runs.
    if (!m_activationChallenge || m_isVerifyingActivation)
        co_return false;
    const QString code = m_activationCode.trimmed();
    // The code is trimmed before validation; an invalid one gets a message without contacting the
    // service.
    if (!isValidActivationCode(code)) {
        setErrorMessage(QStringLiteral("Enter the 6-digit code from your email."));
        co_return false;
    }
    setIsVerifyingActivation(true);
    setErrorMessage(std::nullopt);
    const quint64 resetGeneration = m_resetGeneration;
    const QString serialNumber = m_deviceProfile.serialNumber;

    bool verified = false;
    // Any exception from verification leaves verified false; its detail is not shown.
    try {
        auto verifying = m_services.api->verifyActivation(serialNumber, m_activationChallenge->challengeID, code);
        co_await std::move(verifying);
        verified = true;
    } catch (...) {
    }

    // Ended by a reset, which cleared the busy flag: a record the service issued meanwhile belongs
    // to the registration just cleared. A verification started since keeps its flag.
    if (m_resetGeneration != resetGeneration) {
        if (verified) {
            m_services.api->clearActivation(serialNumber);
            Q_EMIT isDeviceRegisteredChanged();
        }
        co_return false;
    }
    if (!verified) {
        setErrorMessage(
            QStringLiteral("That code couldn't be verified. Check it and try again, or request a new code."));
        setIsVerifyingActivation(false);
        co_return false;
    }
    // Success signals the registration change and clears the challenge and code. It then returns
    // the result of a fresh coverage check.
    Q_EMIT isDeviceRegisteredChanged();
    setActivationChallenge(std::nullopt);
    setActivationCode(QString());
    setIsVerifyingActivation(false);
    auto check = checkCoverage();
    co_return co_await std::move(check);
}

} // namespace velmorant
