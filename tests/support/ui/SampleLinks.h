#pragma once

#include "ui/shared/LinkConfig.h"

namespace velmorant::test {

// The test storefront, https://shop.test, alone: every other address empty. A test adds what its
// screen opens.
inline ui::LinkConfig shopLinks()
{
    ui::LinkConfig links;
    links.storefrontOrigin = ui::LinkConfig::originOf(QStringLiteral("https://shop.test"));
    return links;
}

// The test storefront and its support address, help@shop.test.
inline ui::LinkConfig shopSupportLinks()
{
    ui::LinkConfig links = shopLinks();
    links.supportEmail = QStringLiteral("help@shop.test");
    return links;
}

} // namespace velmorant::test
