/*
 * Checks a quote's inputs synchronously, builds the condition hash, then asks the modifier
 * provider for that hash's modifier and derives the price breakdown. quote finishes every check
 * and the hash before the first suspension. It passes everything by value into priceHash, so no
 * member of the calculator is read after a suspension. The provider stays alive through its own
 * shared pointer copy.
 */
#include "tradein/TradeInQuoteCalculator.h"

#include "tradein/DesktopModels.h"

namespace velmorant {

namespace {

QCoro::Task<TradeInQuoteBreakdown> priceHash(std::shared_ptr<TradeInHashModifierProviding> provider,
    TradeInConditionHash conditionHash, Decimal basePrice, QString priceSource, ComponentCatalogRecord record,
    TradeInIntakeAnswers answers)
{
    // A missing modifier is an error, not treated as a multiplier of one.
    const std::optional<TradeInHashModifierRecord> modifier = co_await provider->hashModifier(conditionHash.hash);
    if (!modifier)
        throw TradeInQuoteError::missingHash(conditionHash.hash);

    TradeInQuoteBreakdown breakdown;
    breakdown.hash = conditionHash.hash;
    breakdown.schema = conditionHash.schema;
    breakdown.modifier = modifier->modifier;
    breakdown.basePrice = basePrice.rounded(2);
    // The adjusted price comes from the unrounded base, so it can differ from the rounded base
    // times the modifier. For example, a base of 500 with modifier 0.85 gives 425.00.
    breakdown.adjustedPrice = (basePrice * modifier->modifier).rounded(2);

    const auto deduct = [&breakdown](const std::optional<bool> &included, TradeInFixedDeductionKind kind,
                            const std::optional<Decimal> &amount) {
        // Only an explicit false deducts. An absent answer adds nothing, which the earlier checks
        // allow for accessories on a non-desktop and keyboard layout on a non-MacBook. A missing
        // catalogue amount still lists the kind, with a zero amount.
        if (included == false)
            breakdown.deductions.push_back({ kind, amount.value_or(Decimal(0)) });
    };
    deduct(answers.desktopAccessoriesIncluded, TradeInFixedDeductionKind::accessories, record.orvDeductAccessories);
    deduct(answers.britishKeyboard, TradeInFixedDeductionKind::keyboardLayout, record.orvDeductKeyboardLayout);
    deduct(answers.chargerIncluded, TradeInFixedDeductionKind::power, record.orvDeductPower);

    Decimal totalDeduction(0);
    for (const auto &deduction : breakdown.deductions)
        totalDeduction += deduction.amount;
    Decimal cash = breakdown.adjustedPrice - totalDeduction;
    // Deductions larger than the adjusted price give a cash price of zero, never a negative one.
    // For example, adjusted 40.00 with deductions of 25 and 30 gives 0.00.
    if (cash < Decimal(0))
        cash = Decimal(0);
    breakdown.cashPrice = cash.rounded(2);
    // Store credit is ten percent above the rounded cash price. For example, 123.45 × 11 / 10 =
    // 135.795, which rounds half away from zero to 135.80.
    breakdown.storeCreditPrice = (breakdown.cashPrice * Decimal(11) / Decimal(10)).rounded(2);
    breakdown.priceSource = std::move(priceSource);
    breakdown.modifierSource = provider->sourceName();
    co_return breakdown;
}

} // namespace

TradeInQuoteCalculator::TradeInQuoteCalculator(std::shared_ptr<TradeInHashModifierProviding> modifierProvider)
    : m_modifierProvider(std::move(modifierProvider))
{
}

QCoro::Task<TradeInQuoteBreakdown> TradeInQuoteCalculator::quote(Decimal basePrice, QString priceSource,
    DeviceProfile profile, std::optional<ComponentCatalogRecord> modelRecord, TradeInIntakeAnswers answers) const
{
    // Everything read from the calculator is read before the first suspension.
    std::shared_ptr<TradeInHashModifierProviding> provider = m_modifierProvider;
    // A zero or negative base price fails before the model record or the answers are looked at.
    if (!(basePrice > Decimal(0)))
        throw TradeInQuoteError::missingBasePrice();
    if (!modelRecord)
        throw TradeInQuoteError::missingModelRecord();
    // The checks run in this order, so the first missing answer found is the one reported.
    if (profile.modelName.startsWith(u"MacBook") && !answers.britishKeyboard)
        throw TradeInQuoteError::incompleteAnswers(QStringLiteral("Keyboard layout"));
    if (isDesktop(profile) && !answers.desktopAccessoriesIncluded)
        throw TradeInQuoteError::incompleteAnswers(QStringLiteral("Desktop keyboard and mouse"));
    if (!answers.chargerIncluded)
        throw TradeInQuoteError::incompleteAnswers(QStringLiteral("Power cable or charger"));
    // The hash is built synchronously, so a failure here also happens before the provider is
    // asked.
    TradeInConditionHash conditionHash = m_hashBuilder.makeHash(profile, *modelRecord, answers);

    co_return co_await priceHash(std::move(provider), std::move(conditionHash), std::move(basePrice),
        std::move(priceSource), std::move(*modelRecord), std::move(answers));
}

} // namespace velmorant
