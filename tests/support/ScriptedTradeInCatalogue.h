/*
 * Serves trade-in catalogue and price-modifier look-ups from public tables a test fills. Only
 * skuLookup and hashModifier count calls, await a gate and can fail; the variation and component
 * look-ups just filter their tables. Every look-up matches its key exactly and returns every
 * match, or an empty result.
 */
#pragma once

#include "support/Gate.h"
#include "tradein/SKUDataProviding.h"
#include "tradein/TradeInHashModifierProviding.h"

#include <deque>
#include <exception>
#include <map>
#include <optional>
#include <vector>

namespace velmorant::test {

// The catalogue and price modifiers from tables the test sets: model-number look-ups and modifier
// look-ups each pass a gate first and may answer with a scripted error.
class ScriptedTradeInCatalogue : public SKUDataProviding, public TradeInHashModifierProviding
{
public:
    QString sourceName() const override { return source; }

    QCoro::Task<std::vector<SKUIDMapping>> skuLookup(QString modelNumber) override
    {
        // Counted before the gate, so a look-up still held there is already included.
        ++lookups;
        auto passing = lookupGate.pass();
        co_await std::move(passing);
        // Each look-up consumes one entry while any remain; a null entry uses up its turn and lets
        // that look-up answer normally, so {nullptr, error} fails only the second look-up.
        if (!lookupFailures.empty()) {
            const std::exception_ptr failure = lookupFailures.front();
            lookupFailures.pop_front();
            if (failure)
                std::rethrow_exception(failure);
        }
        std::vector<SKUIDMapping> found;
        for (const SKUIDMapping &mapping : mappings) {
            if (mapping.id() == modelNumber)
                found.push_back(mapping);
        }
        co_return found;
    }

    QCoro::Task<std::vector<ComponentVariationRecord>> variationLookup(QString productID) override
    {
        std::vector<ComponentVariationRecord> found;
        for (const ComponentVariationRecord &variation : variations) {
            if (variation.productID == productID)
                found.push_back(variation);
        }
        co_return found;
    }

    QCoro::Task<std::vector<ComponentCatalogRecord>> catalogueComponents(QStringList productIDs) override
    {
        std::vector<ComponentCatalogRecord> found;
        for (const ComponentCatalogRecord &record : records) {
            if (productIDs.contains(record.productID))
                found.push_back(record);
        }
        co_return found;
    }

    QCoro::Task<std::optional<TradeInHashModifierRecord>> hashModifier(QString hash) override
    {
        ++modifierLookups;
        auto passing = modifierGate.pass();
        co_await std::move(passing);
        // Unlike lookupFailures, this is not consumed: it fails every modifier look-up until the
        // test clears it.
        if (modifierFailure)
            std::rethrow_exception(modifierFailure);
        // An exact hash wins over the fallback: with modifiers {"a": 0.9} and anyHashModifier
        // 0.85, "a" gives 0.9, "b" gives 0.85, and with no fallback "b" gives no record.
        if (const auto found = modifiers.find(hash); found != modifiers.end())
            co_return TradeInHashModifierRecord { hash, found->second };
        if (anyHashModifier)
            co_return TradeInHashModifierRecord { hash, *anyHashModifier };
        co_return std::nullopt;
    }

    QString source = QStringLiteral("Scripted catalogue");
    std::vector<SKUIDMapping> mappings;
    std::vector<ComponentVariationRecord> variations;
    std::vector<ComponentCatalogRecord> records;
    std::map<QString, Decimal> modifiers;
    std::optional<Decimal> anyHashModifier; // for hashes not in `modifiers`

    std::deque<std::exception_ptr> lookupFailures; // one per look-up, oldest first; nullptr answers
    std::exception_ptr modifierFailure;
    Gate lookupGate;
    Gate modifierGate;
    int lookups = 0;
    int modifierLookups = 0;
};

} // namespace velmorant::test
