// The processor, graphics, memory, storage and system-version texts of any device figures.
#include "FuzzSupport.h"

#include "core/DeviceProfile.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velmorant;

namespace {

// Spends one ConsumeBool on presence and reads a value only when the field is present. Every later
// field's bytes therefore shift with that choice.
template <typename T> std::optional<T> maybe(FuzzedDataProvider &input)
{
    if (!input.ConsumeBool())
        return std::nullopt;
    return input.ConsumeIntegral<T>();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The order of the Consume calls below fixes which bytes feed which field. Reordering them
    // changes what every saved corpus input means.
    FuzzedDataProvider input(data, size);
    DeviceProfile profile;
    profile.cpuCoreCount = maybe<std::int64_t>(input);
    profile.gpuCoreCount = maybe<std::int64_t>(input);
    // Whole numbers are exact in the record's coding up to 2^63 - 1.
    if (input.ConsumeBool())
        profile.memoryBytes = input.ConsumeIntegralInRange<std::uint64_t>(0, std::numeric_limits<std::int64_t>::max());
    profile.batteryHealthPercentage = maybe<std::int64_t>(input);
    profile.batteryCycleCount = maybe<std::int64_t>(input);
    // Both sizes are taken over their full ranges, negative gigabytes included, so the two storage
    // formatters meet their extremes.
    const std::uint64_t storageBytes = input.ConsumeIntegral<std::uint64_t>();
    const std::int64_t gigabytes = input.ConsumeIntegral<std::int64_t>();
    profile.chipName = QString::fromStdString(input.ConsumeRandomLengthString(64));
    // Takes every byte that is left, so it must stay the last consume call.
    profile.macOSVersion = QString::fromStdString(input.ConsumeRemainingBytesAsString());

    const QString processor = profile.processorText();
    fuzz::check(processor.endsWith(QStringLiteral(" Processor")), "the processor text names a processor", processor);
    fuzz::check(profile.graphicsText().endsWith(QStringLiteral(" Graphics")), "the graphics text names graphics");
    fuzz::check(profile.memoryText().endsWith(QStringLiteral(" Memory")), "the memory text names memory");

    // The size check asks for more than two characters, so a bare "GB" or "TB" with no figure in
    // front fails.
    const QString storage = marketingStorageText(storageBytes);
    fuzz::check(
        storage.size() > 2 && (storage.endsWith(QStringLiteral("GB")) || storage.endsWith(QStringLiteral("TB"))),
        "a storage size is in GB or TB", storage);
    const QString sized = storageSizeText(gigabytes);
    fuzz::check(sized.endsWith(QStringLiteral("GB")) || sized.endsWith(QStringLiteral("TB")),
        "a size in gigabytes is written in GB or TB", sized);
    // For example, 2048 may be written in TB, while 1536 or 1000 must stay in GB.
    if (sized.endsWith(QStringLiteral("TB")))
        fuzz::check(gigabytes >= 1024 && gigabytes % 1024 == 0, "only whole terabytes are written in TB", sized);

    // Only run to surface crashes or sanitizer findings; its text has no checked form.
    profile.macOSVersionText();
    if (const auto name = macOSMarketingName(profile.macOSVersion))
        fuzz::check(!name->isEmpty(), "a release name is never empty");

    // Both strictness settings must give a text. A flagged verdict may be missing only when the
    // profile has neither a health percentage nor a cycle count.
    for (bool strict : { true, false }) {
        const auto summary = profile.batteryHealthSummary(strict);
        fuzz::check(!summary.text.isEmpty(), "a battery summary has a text");
        fuzz::check(summary.flagged.has_value() || (!profile.batteryHealthPercentage && !profile.batteryCycleCount),
            "only a battery with no figures is unjudged");
    }

    // This equality relies on memoryBytes having been capped at the int64 maximum above.
    const QByteArray encoded = encodeJson(profile);
    fuzz::check(decodeJson<DeviceProfile>(encoded) == profile, "a device profile survives its coding",
        QString::fromUtf8(encoded));
    return 0;
}
