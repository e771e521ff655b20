/*
 * Turns a model number into a catalogue mapping, its variations, its catalogue records and a
 * per-kind buy-price list by chaining up to three awaited provider calls. resolve hands a copy of
 * the provider pointer and the model number to a free coroutine, so the coroutine frame owns
 * everything it touches. The mapping and prices are filled only after every call has returned.
 */
#include "tradein/SKUResolver.h"

#include <algorithm>
#include <map>
#include <set>

namespace velmorant {

SKUResolver::SKUResolver(std::shared_ptr<SKUDataProviding> provider)
    : m_provider(std::move(provider))
{
}

SKUBuyPriceResolution makeBuyPriceResolution(
    const QString &sourceName, const SKUIDMapping &mapping, const std::vector<ComponentCatalogRecord> &records)
{
    // try_emplace keeps the first price seen for a product id, so later records with the same id
    // are ignored.
    std::map<QString, Decimal> prices;
    for (const auto &record : records)
        prices.try_emplace(record.productID, record.buyPrice);
    SKUBuyPriceResolution resolution { sourceName, {} };
    // One row per kind in allCases order, even for an empty identifier; an identifier with no
    // record gets an empty price.
    for (const SKUComponentKind kind : allCases<SKUComponentKind>()) {
        const QString &id = mapping.identifiers.identifier(kind);
        const auto price = prices.find(id);
        resolution.componentPrices.push_back(
            { kind, id, price == prices.end() ? std::nullopt : std::optional<Decimal>(price->second) });
    }
    return resolution;
}

static QCoro::Task<SKUResolution> resolveTask(
    std::shared_ptr<SKUDataProviding> provider, std::optional<QString> modelNumber)
{
    SKUResolution resolution;
    // An absent model number becomes an empty string, which normalizes to empty and returns at the
    // next check before any provider lookup.
    resolution.requestedModelNumber = modelNumber ? trimmedKeyText(*modelNumber) : QString();
    resolution.normalizedModelNumber = normalizedKeyText(resolution.requestedModelNumber);
    resolution.sourceName = provider->sourceName();
    if (resolution.normalizedModelNumber.isEmpty())
        co_return resolution;

    // The lookup may return mappings for other identities; only one whose id equals the normalized
    // number is used.
    const auto mappings = co_await provider->skuLookup(resolution.normalizedModelNumber);
    // The first mapping of each identity wins.
    const auto match = std::find_if(mappings.begin(), mappings.end(),
        [&](const SKUIDMapping &mapping) { return mapping.id() == resolution.normalizedModelNumber; });
    if (match == mappings.end())
        co_return resolution;
    const SKUIDMapping mapping = *match;

    auto variations = co_await provider->variationLookup(mapping.identifiers.productID);

    // The set drops duplicates and sorts the ids, so the same inputs always give the same lookup
    // list. Example: option "B" and component "A" give ["A", "B"].
    std::set<QByteArray> ids; // UTF-8 order is code-point order
    for (const auto &variation : variations) {
        if (!variation.optionID.isEmpty())
            ids.insert(variation.optionID.toUtf8());
    }
    for (const SKUComponentKind kind : allCases<SKUComponentKind>()) {
        const QString &id = mapping.identifiers.identifier(kind);
        if (!id.isEmpty())
            ids.insert(id.toUtf8());
    }
    QStringList lookup;
    for (const QByteArray &id : ids)
        lookup.append(QString::fromUtf8(id));

    // One request covers every distinct non-empty option id and component identifier.
    auto records = co_await provider->catalogueComponents(lookup);

    resolution.mapping = mapping;
    // Prices are built from records before the records are moved out on the next line; swapping
    // these two lines would price an empty list.
    resolution.buyPriceResolution = makeBuyPriceResolution(resolution.sourceName, mapping, records);
    resolution.catalogComponents = std::move(records);
    resolution.componentVariations = std::move(variations);
    co_return resolution;
}

QCoro::Task<SKUResolution> SKUResolver::resolve(std::optional<QString> modelNumber) const
{
    // The shared_ptr copy keeps the provider alive while the task is suspended, independent of
    // this resolver.
    return resolveTask(m_provider, std::move(modelNumber));
}

} // namespace velmorant
