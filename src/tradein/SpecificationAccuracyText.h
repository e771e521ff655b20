#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace velmorant {

// Text rules that compare catalogue names with what the computer reports about itself.

// Lower-cased, keeping only Unicode letters, marks and numbers: "MacBook Pro 14-inch" -> "macbookpro14inch".
QString normalizedAlphanumeric(QStringView text);

// Without "Apple" and "Processor" (any case), then alphanumeric: "Apple M2 Pro Processor" -> "m2pro".
QString normalizedProcessorName(QStringView text);

// The last run of digits before the first "core": "M2 Pro 19-Core GPU" -> 19; none without "core" or digits.
std::optional<std::int64_t> coreCountBeforeCore(QStringView text);

// The first "<number> GB" or "<number> TB" as whole gigabytes (1 TB = 1024 GB), halves away from zero.
std::optional<std::int64_t> capacityInGigabytes(QStringView text);

} // namespace velmorant
