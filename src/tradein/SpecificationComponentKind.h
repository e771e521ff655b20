#pragma once

#include "core/EnumText.h"

#include <QString>
#include <QStringView>

namespace velmorant {

// The component families of a trade-in specification, in display order.
enum class SpecificationComponentKind { processor, memory, graphics, storage, colour, other };

template <> struct EnumTexts<SpecificationComponentKind>
{
    using K = SpecificationComponentKind;
    static constexpr std::array values { std::pair { K::processor, "processor" }, std::pair { K::memory, "memory" },
        std::pair { K::graphics, "graphics" }, std::pair { K::storage, "storage" }, std::pair { K::colour, "colour" },
        std::pair { K::other, "other" } };
};

QString title(SpecificationComponentKind kind); // "Memory (RAM)"

// The kind of a catalogue component type name, compared lower-cased and untrimmed; anything unknown is other.
SpecificationComponentKind specificationComponentKind(QStringView productType);

} // namespace velmorant
