#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"

#include <QDate>
#include <QString>
#include <QStringView>
#include <QTimeZone>

#include <optional>
#include <utility>

namespace velmorant {

// The calendar day of a date text from the service: day first, en_GB forms
// "yyyy-MM-dd", "dd/MM/yyyy", "d/M/yyyy", "dd-MM-yyyy", "d-M-yyyy" (one or two digits for
// day and month, four for the year), surrounding white space ignored. Empty when none fits.
std::optional<QDate> parseCoverageDay(QStringView text);

// The same day as a point in time: its local midnight in `zone`.
std::optional<Date> parseCoverageDate(QStringView text, const QTimeZone &zone);

// A service plan bought for this machine, worded as the service words it.
struct ServicePlanDetails
{
    enum class Status { active, expired, cancelled, unknown };
    enum class BillingPeriod { monthly, yearly, upfront, unknown };

    QString statusText;
    std::optional<QString> startDate;
    std::optional<QString> endDate;
    std::optional<QString> periodText;

    Status status() const;
    BillingPeriod billingPeriod() const;
    // Whole calendar days from the start of today (`now` in `zone`) to the start day; empty
    // when there is no readable start date.
    std::optional<int> daysUntilStart(Date now, const QTimeZone &zone) const;
    // en_GB medium date, the stored text when it does not parse, "Unknown" when absent.
    QString formattedStartDate() const;
    QString formattedEndDate() const;

    bool operator==(const ServicePlanDetails &) const = default;
};

// "Monthly", "Yearly", "Upfront", "Unknown".
QString displayText(ServicePlanDetails::BillingPeriod period);

template <> struct JsonFields<ServicePlanDetails>
{
    using R = ServicePlanDetails;
    static constexpr std::tuple fields {
        field(u"statusText", &R::statusText),
        field(u"startDate", &R::startDate),
        field(u"endDate", &R::endDate),
        field(u"periodText", &R::periodText),
    };
};

// Warranty coverage of one machine as the order lookup reported it. The status is derived
// on use from the texts and today's date, never stored.
struct CoverageRecord
{
    enum class Status { active, expiringSoon, expired, inactive, unknown };

    QString serialNumber;
    QString servicePlanStatus;
    std::optional<QString> warrantyExpiry;
    std::optional<QString> orderNumber;
    std::optional<QString> postCode;
    std::optional<QString> estimateValue;
    Date checkedAt;
    std::optional<ServicePlanDetails> servicePlan;

    // Whole calendar days from the start of today (`now` in `zone`) to the start of the
    // expiry day: 0 on that day, negative after it; empty without a readable expiry.
    std::optional<int> daysUntilWarrantyExpiry(Date now, const QTimeZone &zone) const;
    // Never `inactive`.
    Status status(Date now, const QTimeZone &zone) const;
    QString warrantyExpiryText(Date now, const QTimeZone &zone) const;

    bool operator==(const CoverageRecord &) const = default;
};

// "Active", "Expiring Soon", "Expired" (for expired and inactive), "Unknown".
QString displayText(CoverageRecord::Status status);

template <> struct JsonFields<CoverageRecord>
{
    using R = CoverageRecord;
    static constexpr std::tuple fields {
        field(u"serialNumber", &R::serialNumber),
        field(u"servicePlanStatus", &R::servicePlanStatus),
        field(u"warrantyExpiry", &R::warrantyExpiry),
        field(u"orderNumber", &R::orderNumber),
        field(u"postCode", &R::postCode),
        field(u"estimateValue", &R::estimateValue),
        field(u"checkedAt", &R::checkedAt),
        field(u"servicePlan", &R::servicePlan),
    };
};

// What the screens say about a service plan; `details` is present only for `plan`.
struct ServicePlanDisplayState
{
    enum class Kind { plan, notEligible, needsPlan };

    Kind kind = Kind::needsPlan;
    std::optional<ServicePlanDetails> details;

    static ServicePlanDisplayState plan(ServicePlanDetails details) { return { Kind::plan, std::move(details) }; }
    static ServicePlanDisplayState notEligible() { return { Kind::notEligible, std::nullopt }; }
    static ServicePlanDisplayState needsPlan() { return { Kind::needsPlan, std::nullopt }; }

    bool operator==(const ServicePlanDisplayState &) const = default;
};

} // namespace velmorant

template <> struct velmorant::EnumTexts<velmorant::CoverageRecord::Status>
{
    using S = velmorant::CoverageRecord::Status;
    static constexpr std::array values { std::pair { S::active, "active" },
        std::pair { S::expiringSoon, "expiringSoon" }, std::pair { S::expired, "expired" },
        std::pair { S::inactive, "inactive" }, std::pair { S::unknown, "unknown" } };
};
