/*
 * Pairs each catalogue identifier of a match with what the device profile reports and judges
 * whether they agree, giving one diagnostic row per kind. compare indexes the catalogue by product
 * id, locallyDetectedValue builds the local text, and specificationRowMatches applies a
 * kind-specific rule built on the text helpers.
 */
#include "tradein/SpecificationAccuracyResolver.h"

#include "tradein/SpecificationAccuracyText.h"

#include <map>

namespace velmorant {

namespace {

bool capacitiesMatch(const QString &local, const QString &catalogueName)
{
    // Requiring a local capacity keeps two unparsable values from matching, since two empty
    // optionals compare equal.
    const auto localCapacity = capacityInGigabytes(local);
    return localCapacity && localCapacity == capacityInGigabytes(catalogueName);
}

} // namespace

QString locallyDetectedValue(SKUComponentKind kind, const DeviceProfile &profile)
{
    switch (kind) {
    case SKUComponentKind::product:
        return profile.modelName + QStringLiteral(" (") + profile.modelIdentifier + u')';
    case SKUComponentKind::cpu:
        return profile.processorText();
    case SKUComponentKind::gpu:
        return profile.graphicsText();
    case SKUComponentKind::memory:
        return profile.memoryText();
    case SKUComponentKind::storage1:
        // Without storage bytes the text carries no capacity, so the storage row cannot match.
        return profile.storageBytes ? marketingStorageText(*profile.storageBytes) + QStringLiteral(" SSD Storage")
                                    : QStringLiteral("Unknown SSD Storage");
    case SKUComponentKind::colour:
        return QStringLiteral("Not detectable locally");
    }
    return {};
}

bool specificationRowMatches(SKUComponentKind kind, const ComponentCatalogRecord &record, const DeviceProfile &profile)
{
    switch (kind) {
    case SKUComponentKind::product:
        // A prefix test on normalized text, preferring productRange: "MacBook Pro 14-inch" gives
        // "macbookpro14inch", which starts with "macbookpro" from "MacBook Pro".
        return normalizedAlphanumeric(record.productRange.value_or(record.productName))
            .startsWith(normalizedAlphanumeric(profile.modelName));
    case SKUComponentKind::cpu:
        return normalizedProcessorName(record.productName) == normalizedProcessorName(profile.processorText());
    case SKUComponentKind::gpu:
        // Needs a local GPU core count, compared with the number before "core" in the catalogue
        // name: "19-Core GPU" gives 19.
        return profile.gpuCoreCount && profile.gpuCoreCount == coreCountBeforeCore(record.productName);
    case SKUComponentKind::memory:
    case SKUComponentKind::storage1:
        // Memory and storage compare whole gigabytes, so "1TB" and "1024 GB" agree.
        return capacitiesMatch(locallyDetectedValue(kind, profile), record.productName);
    case SKUComponentKind::colour:
        return false;
    }
    return false;
}

SpecificationAccuracyComparison SpecificationAccuracyResolver::compare(const DeviceProfile &profile,
    const SKUIDMapping &identifiers, const std::vector<ComponentCatalogRecord> &catalog,
    const QString &sourceName) const
{
    // emplace keeps the first record for a duplicate id; the pointers point into catalog and are
    // used only within this call.
    std::map<QString, const ComponentCatalogRecord *> records;
    for (const auto &record : catalog)
        records.emplace(record.productID, &record);

    SpecificationAccuracyComparison comparison { sourceName, {} };
    for (const auto kind : allCases<SKUComponentKind>()) {
        SpecificationAccuracyRow row;
        row.kind = kind;
        row.verifiedID = identifiers.identifiers.identifier(kind);
        row.locallyDetectedValue = locallyDetectedValue(kind, profile);
        const auto it = records.find(row.verifiedID);
        // A missing record, including an empty identifier, keeps isMatch false.
        if (it == records.end()) {
            row.verifiedName = QStringLiteral("Unknown catalogue component");
        } else {
            row.verifiedName = it->second->productName;
            row.isMatch = specificationRowMatches(kind, *it->second, profile);
        }
        comparison.rows.push_back(std::move(row));
    }
    return comparison;
}

} // namespace velmorant
