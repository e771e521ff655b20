#pragma once

#include "core/JsonFields.h"

#include <QString>

#include <optional>

namespace velmorant {

// Whether the built-in keyboard has the British (or Irish) layout.
enum class KeyboardLayoutVerdict { british, nonBritish, unknown };

// Where the raw keyboard value was found.
enum class KeyboardLayoutSource { ioRegistry, nvram, unavailable };

template <> struct EnumTexts<KeyboardLayoutVerdict>
{
    static constexpr std::array values {
        std::pair { KeyboardLayoutVerdict::british, "british" },
        std::pair { KeyboardLayoutVerdict::nonBritish, "nonBritish" },
        std::pair { KeyboardLayoutVerdict::unknown, "unknown" },
    };
};

template <> struct EnumTexts<KeyboardLayoutSource>
{
    static constexpr std::array values {
        std::pair { KeyboardLayoutSource::ioRegistry, "ioRegistry" },
        std::pair { KeyboardLayoutSource::nvram, "nvram" },
        std::pair { KeyboardLayoutSource::unavailable, "unavailable" },
    };
};

// The keyboard verdict with its source and the raw value it was made from.
struct KeyboardLayoutDetection
{
    KeyboardLayoutVerdict verdict = KeyboardLayoutVerdict::unknown;
    KeyboardLayoutSource source = KeyboardLayoutSource::unavailable;
    std::optional<QString> rawValue;

    bool operator==(const KeyboardLayoutDetection &) const = default;
};

template <> struct JsonFields<KeyboardLayoutDetection>
{
    using R = KeyboardLayoutDetection;
    static constexpr std::tuple fields {
        field(u"verdict", &R::verdict),
        field(u"source", &R::source),
        field(u"rawValue", &R::rawValue),
    };
};

// The verdict of a raw value: a layout name ("British – PC") or a language code with a
// layout number ("en_GB:2"). Never fails; anything unrecognised is unknown.
KeyboardLayoutVerdict keyboardLayoutVerdict(const std::optional<QString> &rawLayoutValue);

// Lower case, every run of characters other than letters, marks and digits made one space.
QString normalizedLayoutName(const QString &name);

} // namespace velmorant
