/*
 * Builds a trade-in specification snapshot from an optional SKU resolution. It indexes the
 * catalogue by product id and collects the options that the variations link to this computer's
 * product. It groups those options by component kind, then puts this computer's own option of each
 * kind at the front of its group when it was not already there. Every gap becomes an inconsistency
 * text rather than a failure: an option or product missing from the catalogue, an own option not
 * linked, or no product id at all. Groups follow allCases order, and kinds with no options are
 * skipped.
 */
#include "tradein/TradeInSpecificationResolver.h"

#include "core/StringArray.h"

#include <algorithm>
#include <map>
#include <vector>

namespace velmorant {

namespace {

using Kind = SpecificationComponentKind;

// One record per product id; where the catalogue repeats an id, the first row wins.
std::map<QString, const ComponentCatalogRecord *> indexByProductID(const std::vector<ComponentCatalogRecord> &catalog)
{
    // std::map::emplace leaves an existing key untouched, which is what makes the first row win.
    // The pointers point into catalog, so the index is only usable while that vector lives
    // unchanged.
    std::map<QString, const ComponentCatalogRecord *> index;
    for (const auto &record : catalog)
        index.emplace(record.productID, &record);
    return index;
}

// This computer's own option of each kind, in the order injections are noted.
std::vector<std::pair<Kind, QString>> ownOptionIDs(const std::optional<SKUIdentifierSet> &identifiers)
{
    std::vector<std::pair<Kind, QString>> own;
    // Without identifiers, nothing is injected and no option is selected.
    if (!identifiers)
        return own;
    const std::pair<Kind, QString> candidates[] = {
        { Kind::processor, identifiers->cpuID },
        { Kind::memory, identifiers->memoryID },
        { Kind::graphics, identifiers->gpuID },
        { Kind::storage, identifiers->storage1ID },
        { Kind::colour, identifiers->colourID },
    };
    for (const auto &candidate : candidates) {
        // Empty ids are dropped, so that kind gets no selected option and no injected entry.
        // Storage is represented only by storage1ID.
        if (!candidate.second.isEmpty())
            own.push_back(candidate);
    }
    return own;
}

} // namespace

TradeInSpecificationResolver::TradeInSpecificationResolver(std::shared_ptr<Clock> clock)
    : m_clock(std::move(clock))
{
}

TradeInSpecificationSnapshot TradeInSpecificationResolver::resolve(
    const DeviceProfile &profile, const std::optional<SKUResolution> &resolution) const
{
    // Static empty vectors give the references below something to bind to when there is no
    // resolution, without copying the resolution's vectors.
    static const std::vector<ComponentCatalogRecord> noRecords;
    static const std::vector<ComponentVariationRecord> noVariations;
    const auto &catalog = resolution ? resolution->catalogComponents : noRecords;
    const auto &variations = resolution ? resolution->componentVariations : noVariations;
    std::optional<SKUIdentifierSet> identifiers;
    if (resolution && resolution->mapping)
        identifiers = resolution->mapping->identifiers;
    const std::optional<QString> productID = identifiers ? std::optional(identifiers->productID) : std::nullopt;

    const auto records = indexByProductID(catalog);
    const auto recordFor = [&records](const QString &id) -> const ComponentCatalogRecord * {
        const auto it = records.find(id);
        return it == records.end() ? nullptr : it->second;
    };

    std::vector<QString> inconsistencies;

    std::vector<QString> compatibleIDs;
    if (productID) {
        for (const auto &variation : variations) {
            // The order follows the variations. An option id that appears twice is pushed twice.
            if (variation.productID == *productID)
                compatibleIDs.push_back(variation.optionID);
        }
    }

    std::map<Kind, std::vector<QString>> idsByKind;
    for (const auto &id : compatibleIDs) {
        const auto *record = recordFor(id);
        // An option missing from the catalogue is still listed, under the other kind, and later
        // gets an unknown name.
        idsByKind[record ? specificationComponentKind(record->productType) : Kind::other].push_back(id);
        if (!record)
            inconsistencies.push_back(
                QStringLiteral("Compatible option %1 is missing from the component catalogue.").arg(id));
    }

    const auto own = ownOptionIDs(identifiers);
    for (const auto &[kind, id] : own) {
        auto &ids = idsByKind[kind];
        // An own option that is already compatible is neither moved nor noted.
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            continue;
        // The own option goes to the front of its group. For example, compatible memory [M2, M3]
        // with own M1 becomes [M1, M2, M3], and M1 is marked injected.
        ids.insert(ids.begin(), id);
        inconsistencies.push_back(QStringLiteral("Selected %1 option %2 was not linked to product %3.")
                                      .arg(title(kind), id, productID.value_or(QString())));
    }

    std::vector<LockedSpecificationGroup> groups;
    for (const Kind kind : allCases<Kind>()) {
        const auto ids = idsByKind.find(kind);
        if (ids == idsByKind.end() || ids->second.empty())
            continue;
        // own has at most one entry per kind, because the candidates list each kind once. The
        // other kind never has an own entry, so nothing in it is selected.
        const auto ownOption = std::find_if(own.begin(), own.end(), [kind](const auto &o) { return o.first == kind; });
        LockedSpecificationGroup group { kind, {} };
        for (const auto &id : ids->second) {
            LockedSpecificationOption option;
            option.componentID = id;
            if (const auto *record = recordFor(id)) {
                option.name = record->productName;
                option.family = record->productFamily;
                option.productType = record->productType;
            } else {
                option.name = QStringLiteral("Unknown option (ID %1)").arg(id);
            }
            // Only the option equal to this kind's own id is selected. If the own id was
            // compatible, it keeps its original position and is selected there.
            option.isSelected = ownOption != own.end() && ownOption->second == id;
            // An option is marked injected exactly when it is not among the compatible ids.
            option.wasInjected = !stringArrayContains(id, compatibleIDs);
            group.options.push_back(std::move(option));
        }
        groups.push_back(std::move(group));
    }

    // The model record is the catalogue row whose id equals the resolved product id.
    const ComponentCatalogRecord *modelRecord = productID ? recordFor(*productID) : nullptr;
    if (!productID)
        inconsistencies.push_back(QStringLiteral("No product ID was resolved for this Mac."));
    else if (!modelRecord)
        inconsistencies.push_back(
            QStringLiteral("Product %1 is missing from the component catalogue.").arg(*productID));

    TradeInSpecificationSnapshot snapshot;
    snapshot.capturedAt = m_clock->now();
    // "Unavailable" marks a snapshot made with no resolution at all.
    snapshot.sourceName = resolution ? resolution->sourceName : QStringLiteral("Unavailable");
    snapshot.serialNumber = profile.serialNumber;
    snapshot.modelIdentifier = profile.modelIdentifier;
    snapshot.modelNumber = profile.modelNumber;
    if (modelRecord)
        snapshot.modelRecord = *modelRecord;
    snapshot.identifiers = identifiers;
    snapshot.groups = std::move(groups);
    snapshot.inconsistencies = std::move(inconsistencies);
    return snapshot;
}

} // namespace velmorant
