/*
 * Derives a snapshot's identity key and decides whether the snapshot names a complete, known
 * specification. isComplete builds on selectedOption and on the "Unknown option" names the
 * resolver gives to options missing from the catalogue.
 */
#include "tradein/TradeInSpecificationSnapshot.h"

#include <algorithm>

namespace velmorant {

QString specificationIdentityKey(
    const QString &serialNumber, const QString &modelIdentifier, const std::optional<QString> &modelNumber)
{
    // For example, serial "X1" gives "X1". Serial "Unknown" with model identifier "M1" and no
    // model number gives "M1|".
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
    // Only the first group of the kind is searched. Only its first selected option is returned.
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
        // A name starting with "Unknown option" marks a catalogue miss, so such a snapshot is
        // never complete even when every kind has a selection. The other kind is not checked.
        if (!option || option->name.trimmed().isEmpty() || option->name.startsWith(u"Unknown option"))
            return false;
    }
    return true;
}

} // namespace velmorant
