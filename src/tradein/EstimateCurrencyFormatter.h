#pragma once

#include "core/Decimal.h"

#include <QString>

namespace velmorant {

// Pounds sterling in the en_GB currency style with exactly two fraction digits: "£1,234.50", "-£5.00".
class EstimateCurrencyFormatter
{
public:
    QString string(const Decimal &amount) const;
};

EstimateCurrencyFormatter makeEstimateCurrencyFormatter();

// The one instance shared by the estimate texts, made on first use.
const EstimateCurrencyFormatter &sharedEstimateCurrencyFormatter();

} // namespace velmorant
