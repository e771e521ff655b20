#pragma once

#include "core/DeviceProfile.h"

#include <QString>

namespace velmorant::ui {

// The three texts of a message block: symbol, title and detail.
struct MessageText
{
    QString symbol;
    QString title;
    QString detail;

    bool operator==(const MessageText &) const = default;
};

// A label and its value, as a row shows them.
struct RowText
{
    QString label;
    QString value;

    bool operator==(const RowText &) const = default;
};

// "512GB SSD Storage", or "Unknown SSD Storage" without a capacity.
QString storageText(const DeviceProfile &profile);

} // namespace velmorant::ui
