#pragma once

#include "battery/NativeBatteryHealthReading.h"
#include "core/DeviceProfile.h"
#include "service/CoverageRecord.h"
#include "service/OrderDetails.h"
#include "ui/screens/ScreenTexts.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// What My Mac reads of the store and its battery store.
struct MyMacInputs
{
    DeviceProfile deviceProfile;
    bool sellingMode = false; // settings.orvantaModeEnabled
    std::optional<NativeBatteryHealthReading> nativeHealth;
};

MyMacInputs myMacInputs(const AppStore &store);

// A verdict's level: its symbol here, its colour (green, orange, secondary) in the widget.
enum class StatusLevel { fine, warning, undetermined };

struct StatusText
{
    QString text;
    StatusLevel level = StatusLevel::undetermined;

    // "checkmark.circle.fill", "exclamationmark.triangle.fill" or "questionmark.circle".
    QString symbol() const;
    bool operator==(const StatusText &) const = default;
};

// A specification line: a symbol and its text.
struct SpecLineText
{
    QString symbol;
    QString text;

    bool operator==(const SpecLineText &) const = default;
};

struct MyMacPresentation
{
    QString familySymbol;
    QString name;
    QString modelName;
    QString modelIdentifier;
    std::vector<MessageText> warnings; // none, one or both identifier warnings
    std::vector<RowText> identifiers; // the four copyable rows
    std::vector<SpecLineText> specLines;
    std::vector<RowText> batteryRows;
    std::optional<StatusText> batteryVerdict; // selling mode only
    std::optional<QString> batteryNote; // selling mode only
    std::vector<RowText> storageRows;
    StatusText storageVerdict;
    // Whether showing the screen, and the refresh button, read the system's battery health.
    bool readsBatteryOnAppearance = false;
    bool readsBatteryOnRefresh = false;
};

MyMacPresentation presentMyMac(const MyMacInputs &inputs);

std::vector<RowText> batteryRows(const MyMacInputs &inputs);
StatusText storageVerdict(const DeviceProfile &profile);
// Decimal gigabytes below 1000 GB, else terabytes, at most two fraction digits without trailing
// zeros, the unit chosen after rounding: "245.12 GB", "1.5 TB", "0 GB".
QString freeSpaceText(std::uint64_t bytes);
// Four lines for a support e-mail: device, serial, order and warranty.
QString supportSummaryText(const DeviceProfile &profile, const std::optional<OrderDetails> &orderDetails,
    const std::optional<CoverageRecord> &coverageRecord);

} // namespace velmorant::ui
