/*
 * Turns what the store knows about this Mac into the texts, symbols and flags the My Mac screen
 * shows, with no widgets involved. myMacInputs takes a snapshot of the device profile, the
 * selling-mode setting and the latest native battery reading. presentMyMac builds every section
 * from that snapshot, and its battery rows and verdict switch between selling mode and the native
 * reading. Sizes are formatted with integer hundredths rather than floating point.
 */
#include "ui/screens/MyMacPresentation.h"

#include "store/AppStore.h"
#include "ui/shared/DeviceSymbols.h"

namespace velmorant::ui {

namespace {

// "macOS Sonoma 14.2"; another system's description stands alone, never named after a release.
QString systemVersionLine(const DeviceProfile &profile)
{
    const QString version = profile.macOSVersionText();
    return profile.hasNumberedVersion() ? QStringLiteral("macOS ") + version : version;
}

// `bytes` in hundredths of `unit` bytes, halves rounded up, without overflow.
std::uint64_t hundredths(std::uint64_t bytes, std::uint64_t unit)
{
    // Dividing by a step of unit/100, instead of multiplying bytes by 100, keeps large counts in
    // range; unit must be at least 100. Example: 245,123,456,789 bytes in gigabytes uses a step of
    // 10,000,000, giving 24512 with remainder 3,456,789. That is below the half-step of 5,000,000,
    // so the result stays 24512.
    const std::uint64_t step = unit / 100;
    return bytes / step + (bytes % step >= step / 2 ? 1 : 0);
}

// "245.12", "1.5", "1".
QString hundredthsText(std::uint64_t value)
{
    QString text = QString::number(value / 100);
    // Example: 150 gives "1" and fraction 50, so ".5" and no second digit, "1.5"; 105 gives
    // fraction 5, so ".0" then "5", "1.05".
    const std::uint64_t fraction = value % 100;
    if (fraction == 0)
        return text;
    text += QLatin1Char('.') + QString::number(fraction / 10);
    if (fraction % 10 != 0)
        text += QString::number(fraction % 10);
    return text;
}

template <typename Number>
QString numberOr(const std::optional<Number> &value, const QString &suffix, const QString &absent)
{
    return value ? QString::number(*value) + suffix : absent;
}

StatusText batteryVerdict(const DeviceProfile &profile)
{
    // An absent flag gives an undetermined verdict, true a warning and false fine; the text is the
    // summary's in every case.
    const DeviceProfile::BatterySummary summary = profile.batteryHealthSummary(true);
    if (!summary.flagged)
        return { summary.text, StatusLevel::undetermined };
    return { summary.text, *summary.flagged ? StatusLevel::warning : StatusLevel::fine };
}

} // namespace

MyMacInputs myMacInputs(const AppStore &store)
{
    return { store.deviceProfile(), store.settings().orvantaModeEnabled, store.batteryStore()->nativeHealth() };
}

QString StatusText::symbol() const
{
    // Any level outside the three cases also falls through to the question mark.
    switch (level) {
    case StatusLevel::fine:
        return QStringLiteral("checkmark.circle.fill");
    case StatusLevel::warning:
        return QStringLiteral("exclamationmark.triangle.fill");
    case StatusLevel::undetermined:
        break;
    }
    return QStringLiteral("questionmark.circle");
}

std::vector<RowText> batteryRows(const MyMacInputs &inputs)
{
    // Selling mode reads the profile's stored figures and shows two rows; otherwise three rows
    // come from the native reading.
    if (inputs.sellingMode) {
        const DeviceProfile &profile = inputs.deviceProfile;
        const QString unknown = QStringLiteral("Unknown");
        return { { QStringLiteral("Health"), numberOr(profile.batteryHealthPercentage, QStringLiteral("%"), unknown) },
            { QStringLiteral("Cycle Count"), numberOr(profile.batteryCycleCount, {}, unknown) } };
    }
    // No reading yet: all three rows show the same placeholder until the battery store reports
    // one.
    if (!inputs.nativeHealth) {
        const QString checking = QStringLiteral("Checking\u2026");
        return { { QStringLiteral("Condition"), checking }, { QStringLiteral("Maximum Capacity"), checking },
            { QStringLiteral("Cycle Count"), checking } };
    }
    const NativeBatteryHealthReading &reading = *inputs.nativeHealth;
    const QString notAvailable = QStringLiteral("Not Available");
    return { { QStringLiteral("Condition"), displayText(reading.condition).value_or(QStringLiteral("Not Available")) },
        { QStringLiteral("Maximum Capacity"),
            numberOr(reading.maximumCapacityPercent, QStringLiteral("%"), notAvailable) },
        { QStringLiteral("Cycle Count"), numberOr(reading.cycleCount, {}, notAvailable) } };
}

StatusText storageVerdict(const DeviceProfile &profile)
{
    // Missing figures or a zero capacity would leave no ratio to compute, and zero would divide by
    // zero.
    if (!profile.storageBytes || !profile.storageFreeBytes || *profile.storageBytes == 0)
        return { QStringLiteral("Free space unavailable"), StatusLevel::undetermined };
    const double ratio = static_cast<double>(*profile.storageFreeBytes) / static_cast<double>(*profile.storageBytes);
    // Under 10% free warns: 40 GB free of 500 GB is 0.08.
    if (ratio < 0.1)
        return { QStringLiteral("Low free storage"), StatusLevel::warning };
    return { QStringLiteral("Storage has usable free space"), StatusLevel::fine };
}

QString freeSpaceText(std::uint64_t bytes)
{
    const std::uint64_t gigabytes = hundredths(bytes, 1'000'000'000);
    // Rounding picks the unit. 999,995,000,000 bytes rounds to 100000 hundredths of a gigabyte,
    // which fails this test. The terabyte pass then rounds 99 up to 100, giving "1 TB".
    if (gigabytes < 100'000)
        return hundredthsText(gigabytes) + QStringLiteral(" GB");
    return hundredthsText(hundredths(bytes, 1'000'000'000'000)) + QStringLiteral(" TB");
}

QString supportSummaryText(const DeviceProfile &profile, const std::optional<OrderDetails> &orderDetails,
    const std::optional<CoverageRecord> &coverageRecord)
{
    const QString unknown = QStringLiteral("Unknown");
    // The order number comes from the order details when present, else from the coverage record,
    // else stays "Unknown".
    QString order = unknown;
    if (orderDetails)
        order = orderDetails->orderNumber;
    else if (coverageRecord && coverageRecord->orderNumber)
        order = *coverageRecord->orderNumber;

    QString warranty = unknown;
    // The warranty prefers the coverage record's expiry, then the first order item that has one.
    if (coverageRecord && coverageRecord->warrantyExpiry) {
        warranty = *coverageRecord->warrantyExpiry;
    } else if (orderDetails) {
        for (const OrderItem &item : orderDetails->items) {
            if (item.warrantyExpiry) {
                warranty = *item.warrantyExpiry;
                break;
            }
        }
    }
    return QStringLiteral("Device: ") + profile.modelName + QStringLiteral("\nSerial: ") + profile.serialNumber
        + QStringLiteral("\nOrder: ") + order + QStringLiteral("\nWarranty: ") + warranty;
}

MyMacPresentation presentMyMac(const MyMacInputs &inputs)
{
    const DeviceProfile &profile = inputs.deviceProfile;
    const QString unknown = QStringLiteral("Unknown");
    MyMacPresentation presentation;
    presentation.familySymbol = modelFamilySymbol(profile.modelName);
    presentation.name = profile.name;
    presentation.modelName = profile.modelName;
    presentation.modelIdentifier = profile.modelIdentifier;
    if (!profile.modelNumber) {
        presentation.warnings.push_back({ QStringLiteral("questionmark.app"), QStringLiteral("Unknown model number"),
            QStringLiteral("Trade-in matching may need manual confirmation.") });
    }
    if (!profile.chassisModelNumber) {
        presentation.warnings.push_back({ QStringLiteral("macbook"), QStringLiteral("Missing chassis identifier"),
            QStringLiteral("Support may ask for this during hardware triage.") });
    }
    presentation.identifiers = {
        { QStringLiteral("Serial Number"), profile.serialNumber },
        { QStringLiteral("Model Number"), profile.modelNumber.value_or(unknown) },
        { QStringLiteral("Chassis Model"), profile.chassisModelNumber.value_or(unknown) },
        { QStringLiteral("Model Identifier"), profile.modelIdentifier },
    };
    // Five lines, in this order; the view builds five line widgets and fills as many as both sides
    // have.
    presentation.specLines = {
        { QStringLiteral("cpu"), profile.processorText() },
        { QStringLiteral("display"), profile.graphicsText() },
        { QStringLiteral("memorychip"), profile.memoryText() },
        { QStringLiteral("internaldrive"), storageText(profile) },
        { QStringLiteral("gear"), systemVersionLine(profile) },
    };
    presentation.batteryRows = batteryRows(inputs);
    // The verdict and note stay empty outside selling mode, and the view hides them.
    if (inputs.sellingMode) {
        presentation.batteryVerdict = batteryVerdict(profile);
        presentation.batteryNote = QStringLiteral("Orvanta mode flags batteries below 80% health or over 1000 cycles.");
    }
    presentation.storageRows = {
        { QStringLiteral("Capacity"), storageText(profile) },
        { QStringLiteral("Free Space"), profile.storageFreeBytes ? freeSpaceText(*profile.storageFreeBytes) : unknown },
    };
    presentation.storageVerdict = storageVerdict(profile);
    // Appearance reads only when the Mac has an internal battery, while the refresh button reads
    // regardless of battery; neither reads in selling mode.
    presentation.readsBatteryOnAppearance = profile.hasInternalBattery && !inputs.sellingMode;
    presentation.readsBatteryOnRefresh = !inputs.sellingMode;
    return presentation;
}

} // namespace velmorant::ui
