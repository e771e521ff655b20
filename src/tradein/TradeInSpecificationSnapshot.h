#pragma once

#include "core/Date.h"
#include "core/JsonFields.h"
#include "tradein/CatalogueRecords.h"
#include "tradein/SKURecords.h"
#include "tradein/SpecificationComponentKind.h"

#include <QString>

#include <optional>
#include <vector>

namespace velmorant {

// One option of a component, shown locked to the owner.
struct LockedSpecificationOption
{
    QString componentID;
    QString name; // catalogue name, or "Unknown option (ID <id>)"
    std::optional<QString> family;
    std::optional<QString> productType;
    bool isSelected = false; // the option this computer has
    bool wasInjected = false; // not among the product's compatible options; added as this computer's own

    const QString &id() const { return componentID; }
    bool operator==(const LockedSpecificationOption &) const = default;
};

struct LockedSpecificationGroup
{
    SpecificationComponentKind kind = SpecificationComponentKind::other;
    std::vector<LockedSpecificationOption> options;

    QString id() const { return enumText(kind); }
    bool operator==(const LockedSpecificationGroup &) const = default;
};

// The specification of this computer as captured for a trade-in.
struct TradeInSpecificationSnapshot
{
    Date capturedAt;
    QString sourceName;
    QString serialNumber;
    QString modelIdentifier;
    std::optional<QString> modelNumber;
    std::optional<ComponentCatalogRecord> modelRecord;
    std::optional<SKUIdentifierSet> identifiers;
    std::vector<LockedSpecificationGroup> groups;
    std::vector<QString> inconsistencies;

    // Which computer the snapshot belongs to: the serial number unless it is empty or "Unknown",
    // else "<model identifier>|<model number>".
    QString identityKey() const;
    // The first selected option of the first group of that kind; later groups are not consulted.
    std::optional<LockedSpecificationOption> selectedOption(SpecificationComponentKind kind) const;
    // Model record, identifiers and a known selected option for each of the five component kinds.
    bool isComplete() const;

    bool operator==(const TradeInSpecificationSnapshot &) const = default;
};

// The identity rule of a snapshot applied to any serial number, model identifier and model number.
QString specificationIdentityKey(
    const QString &serialNumber, const QString &modelIdentifier, const std::optional<QString> &modelNumber);

template <> struct JsonFields<LockedSpecificationOption>
{
    using R = LockedSpecificationOption;
    static constexpr std::tuple fields {
        field(u"componentID", &R::componentID),
        field(u"name", &R::name),
        field(u"family", &R::family),
        field(u"productType", &R::productType),
        field(u"isSelected", &R::isSelected),
        field(u"wasInjected", &R::wasInjected),
    };
};

template <> struct JsonFields<LockedSpecificationGroup>
{
    using R = LockedSpecificationGroup;
    static constexpr std::tuple fields {
        field(u"kind", &R::kind),
        field(u"options", &R::options),
    };
};

template <> struct JsonFields<TradeInSpecificationSnapshot>
{
    using R = TradeInSpecificationSnapshot;
    static constexpr std::tuple fields {
        field(u"capturedAt", &R::capturedAt),
        field(u"sourceName", &R::sourceName),
        field(u"serialNumber", &R::serialNumber),
        field(u"modelIdentifier", &R::modelIdentifier),
        field(u"modelNumber", &R::modelNumber),
        field(u"modelRecord", &R::modelRecord),
        field(u"identifiers", &R::identifiers),
        field(u"groups", &R::groups),
        field(u"inconsistencies", &R::inconsistencies),
    };
};

} // namespace velmorant
