#pragma once

#include "core/EnumText.h"

namespace velmorant {

// The steps of the hand-over checklist, in the order shown.
enum class TradeInPreparationItem { backUpMac, signOutOfICloud, disableFindMy, eraseMac };

template <> struct EnumTexts<TradeInPreparationItem>
{
    using I = TradeInPreparationItem;
    static constexpr std::array values { std::pair { I::backUpMac, "backUpMac" },
        std::pair { I::signOutOfICloud, "signOutOfICloud" }, std::pair { I::disableFindMy, "disableFindMy" },
        std::pair { I::eraseMac, "eraseMac" } };
};

} // namespace velmorant
