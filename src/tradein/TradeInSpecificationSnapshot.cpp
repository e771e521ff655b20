#include "tradein/TradeInSpecificationSnapshot.h"

#include <algorithm>

namespace velmorant {

QString specificationIdentityKey(
    const QString &serialNumber, const QString &modelIdentifier, const std::optional<QString> &modelNumber)
{
    if (!serialNumber.isEmpty() && serialNumber != u"Unknown")
        return serialNumber;
    return modelIdentifier + u'|' + modelNumber.value_or(QString());
}

QString TradeInSpecificationSnapshot::identityKey() const
{
    return specificationIdentityKey(serialNumber, modelIdentifier, modelNumber);
}

std::optional<LockedSpecificationOption> TradeInSpecificationSnapshot::selectedOption(
    SpecificationComponentKind kind) const
{
    const auto group = std::find_if(groups.begin(), groups.end(), [kind](const auto &g) { return g.kind == kind; });
    if (group == groups.end())
        return std::nullopt;
    const auto option
        = std::find_if(group->options.begin(), group->options.end(), [](const auto &o) { return o.isSelected; });
    if (option == group->options.end())
        return std::nullopt;
    return *option;
}

bool TradeInSpecificationSnapshot::isComplete() const
{
    if (!modelRecord || !identifiers)
        return false;
    for (const auto kind : { SpecificationComponentKind::processor, SpecificationComponentKind::memory,
             SpecificationComponentKind::graphics, SpecificationComponentKind::storage,
             SpecificationComponentKind::colour }) {
        const auto option = selectedOption(kind);
        if (!option || option->name.trimmed().isEmpty() || option->name.startsWith(u"Unknown option"))
            return false;
    }
    return true;
}

void toJson(JsonWriter &out, const LockedSpecificationOption &value)
{
    out.set(u"componentID", value.componentID);
    out.set(u"name", value.name);
    out.set(u"family", value.family);
    out.set(u"productType", value.productType);
    out.set(u"isSelected", value.isSelected);
    out.set(u"wasInjected", value.wasInjected);
}

void fromJson(const JsonReader &in, LockedSpecificationOption &out)
{
    out.componentID = in.required<QString>(u"componentID");
    out.name = in.required<QString>(u"name");
    out.family = in.optional<QString>(u"family");
    out.productType = in.optional<QString>(u"productType");
    out.isSelected = in.required<bool>(u"isSelected");
    out.wasInjected = in.required<bool>(u"wasInjected");
}

void toJson(JsonWriter &out, const LockedSpecificationGroup &value)
{
    out.set(u"kind", value.kind);
    out.set(u"options", value.options);
}

void fromJson(const JsonReader &in, LockedSpecificationGroup &out)
{
    out.kind = in.required<SpecificationComponentKind>(u"kind");
    out.options = in.required<std::vector<LockedSpecificationOption>>(u"options");
}

void toJson(JsonWriter &out, const TradeInSpecificationSnapshot &value)
{
    out.set(u"capturedAt", value.capturedAt);
    out.set(u"sourceName", value.sourceName);
    out.set(u"serialNumber", value.serialNumber);
    out.set(u"modelIdentifier", value.modelIdentifier);
    out.set(u"modelNumber", value.modelNumber);
    out.set(u"modelRecord", value.modelRecord);
    out.set(u"identifiers", value.identifiers);
    out.set(u"groups", value.groups);
    out.set(u"inconsistencies", value.inconsistencies);
}

void fromJson(const JsonReader &in, TradeInSpecificationSnapshot &out)
{
    out.capturedAt = in.required<Date>(u"capturedAt");
    out.sourceName = in.required<QString>(u"sourceName");
    out.serialNumber = in.required<QString>(u"serialNumber");
    out.modelIdentifier = in.required<QString>(u"modelIdentifier");
    out.modelNumber = in.optional<QString>(u"modelNumber");
    out.modelRecord = in.optional<ComponentCatalogRecord>(u"modelRecord");
    out.identifiers = in.optional<SKUIdentifierSet>(u"identifiers");
    out.groups = in.required<std::vector<LockedSpecificationGroup>>(u"groups");
    out.inconsistencies = in.required<std::vector<QString>>(u"inconsistencies");
}

} // namespace velmorant
