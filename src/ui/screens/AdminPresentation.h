#pragma once

#include "core/AppDataState.h"
#include "core/Date.h"
#include "core/Decimal.h"
#include "core/DeviceProfile.h"
#include "core/DiagnosticEvent.h"
#include "engagement/NotificationWorkflowStatus.h"
#include "service/CoverageRecord.h"
#include "service/OrderDetails.h"
#include "store/AppSettings.h"
#include "tradein/SKURecords.h"
#include "tradein/SpecificationAccuracyComparison.h"
#include "tradein/TradeInEstimate.h"

#include <QString>
#include <QTimeZone>

#include <optional>
#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// What the admin panel reads of the store.
struct AdminInputs
{
    DeviceProfile deviceProfile;
    AppSettings settings;
    SKUResolutionState skuResolutionState;
    std::optional<SpecificationAccuracyComparison> specificationAccuracyComparison;
    std::optional<QString> specificationAccuracyError;
    AppDataState<CoverageRecord> coverageState;
    AppDataState<OrderDetails> orderState;
    AppDataState<TradeInEstimate> estimateState;
    std::vector<DiagnosticEvent> debugEvents;
    std::vector<NotificationWorkflowStatus> workflows;
};

AdminInputs adminInputs(const AppStore &store);

// One line of a section. Rows are label/value pairs; the other kinds use `value` only.
struct AdminItem
{
    enum class Kind {
        row,
        text, // secondary text
        note, // secondary callout, wrapping
        divider,
        progress, // indeterminate progress labelled `value`
        warning, // a state message: title `label`, detail `value`
        comparison, // the specification comparison table
        components, // the resolved catalogue components group
    };

    Kind kind = Kind::row;
    QString key; // unique within its section; widgets are kept per key
    QString label;
    QString value;

    bool operator==(const AdminItem &) const = default;
};

struct AdminComparisonRow
{
    QString key; // raw kind
    QString field;
    QString verifiedID;
    QString verifiedName;
    QString locallyDetectedValue;
    bool isMatch = false;

    bool operator==(const AdminComparisonRow &) const = default;
};

struct AdminComparison
{
    QString sourceName;
    std::vector<AdminComparisonRow> rows;

    bool operator==(const AdminComparison &) const = default;
};

struct AdminComponents
{
    QString title; // "Resolved Catalogue Components (n)"
    std::vector<AdminItem> rows; // one text when there are none

    bool operator==(const AdminComponents &) const = default;
};

struct AdminSkuLookup
{
    std::vector<AdminItem> items;
    AdminComparison comparison; // shown where items hold a comparison entry
    AdminComponents components; // shown where items hold a components entry

    bool operator==(const AdminSkuLookup &) const = default;
};

struct AdminWorkflowRow
{
    QString id;
    QString category; // raw category, for the button identifier
    QString title;
    bool isEligible = false;
    std::vector<AdminItem> rows;

    bool operator==(const AdminWorkflowRow &) const = default;
};

struct AdminSellOnboarding
{
    QString title;
    std::vector<AdminItem> items;
    // "Clear Sell Onboarding Data" ends the intake view; with nothing saved there is none.
    bool offersClear = false;

    bool operator==(const AdminSellOnboarding &) const = default;
};

struct AdminPresentation
{
    std::vector<AdminItem> systemInformation;
    AdminSkuLookup skuLookup;
    AdminSellOnboarding sellOnboarding;
    std::vector<AdminWorkflowRow> workflows;
    std::vector<AdminItem> dataStates;
    std::vector<AdminItem> events;

    bool operator==(const AdminPresentation &) const = default;
};

AdminPresentation presentAdmin(const AdminInputs &inputs, const QTimeZone &zone);

// Two fraction digits rounded half to even, with grouping, decimal mark and the place of the
// pound sign from the current locale; a minus sign always leads.
QString adminMoneyText(const Decimal &amount);
QString adminMoneyText(const std::optional<Decimal> &amount); // "Missing" for none
QString adminTimeText(Date date, const QTimeZone &zone); // "HH:mm:ss"

template <typename Value> QString adminDataStateDescription(const AppDataState<Value> &state)
{
    using State = AppDataState<Value>;
    if (const auto *loading = state.template as<typename State::Loading>())
        return loading->cached ? QStringLiteral("Loading with cache") : QStringLiteral("Loading");
    if (const auto *success = state.template as<typename State::Success>())
        return success->isCached ? QStringLiteral("Cached success") : QStringLiteral("Success");
    if (const auto *empty = state.template as<typename State::Empty>())
        return QStringLiteral("Empty: ") + empty->message;
    if (const auto *failure = state.template as<typename State::Failure>())
        return (failure->cached ? QStringLiteral("Failure with cache: ") : QStringLiteral("Failure: "))
            + failure->error.title();
    return QStringLiteral("Idle");
}

std::vector<AdminItem> adminSystemInformation(const DeviceProfile &profile);
AdminSkuLookup adminSkuLookup(const SKUResolutionState &state,
    const std::optional<SpecificationAccuracyComparison> &comparison, const std::optional<QString> &comparisonError);
AdminSellOnboarding adminSellOnboarding(const AppSettings &settings, const QTimeZone &zone);
std::vector<AdminWorkflowRow> adminWorkflowRows(
    const std::vector<NotificationWorkflowStatus> &workflows, const QTimeZone &zone);
std::vector<AdminItem> adminEventRows(const std::vector<DiagnosticEvent> &events, const QTimeZone &zone);

QString catalogueColumnLabel(SKUComponentKind kind);
// By lower-cased type, then lower-cased name, then id; stable.
std::vector<ComponentCatalogRecord> sortedCatalogueComponents(std::vector<ComponentCatalogRecord> components);
// The draft's answers, else the completed intake's, else none.
std::optional<TradeInIntakeAnswers> makeTestCheckoutIntake(const AppSettings &settings);

} // namespace velmorant::ui
