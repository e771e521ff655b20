// Outside addresses, the support e-mail and the storefront checkout, compared as the encoded bytes
// the desktop receives.
#include "ui/shared/ExternalLinkService.h"
#include "store/InterfaceTestFixtures.h"
#include "support/Await.h"
#include "support/FakeFileOpener.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace velmorant::ui {

namespace external_link_service_test {
namespace {

using Destination = ExternalLinkService::Destination;

// Checks the addresses ExternalLinkService builds and opens, using a fixed LinkConfig of test
// hosts. URLs are compared as toEncoded() bytes, so percent-encoding and parameter order are part
// of every expectation. GoogleTest gives each test a new service sharing a FakeFileOpener, whose
// opened list records each URL handed to the desktop. Tests that build extra services from broken
// or hostless configs pass the same opener, so one opened count covers all of them. The tests
// cover destination addresses, the support e-mail, the checkout family taken from the model name,
// and the trade-in checkout query with its identifiers, metadata, condition answers and serial.
LinkConfig testConfig()
{
    // The storefront is given with a trailing slash while home encodes without one, so originOf
    // keeps only scheme, host and port. The phone holds a space and a tab, and neither survives
    // into the tel: address.
    return LinkConfig {
        .storefrontOrigin = LinkConfig::originOf(QStringLiteral("https://shop.test/")),
        .developmentStorefrontOrigin = LinkConfig::originOf(QStringLiteral("https://dev.shop.test:8443")),
        .supportEmail = QStringLiteral("help@shop.test"),
        .supportPhone = QStringLiteral("+44 20\t7946 0123"),
        .liveChatURL = QUrl(QStringLiteral("https://chat.test/room?id=7")),
        .remoteSupportURL = QUrl(QStringLiteral("https://remote.test/download/linux")),
        .reviewURL = QUrl(QStringLiteral("https://reviews.test/review/shop.test")),
        .findMyURL = QUrl(QStringLiteral("https://www.icloud.com/find")),
    };
}

class ExternalLinkServiceTest : public ::testing::Test
{
protected:
    std::shared_ptr<test::FakeFileOpener> opener = std::make_shared<test::FakeFileOpener>();
    // Members initialise in declaration order, so opener exists before links is built with it.
    ExternalLinkService links { testConfig(), opener };
};

TEST_F(ExternalLinkServiceTest, EveryDestinationHasItsExactAddress)
{
    // Tracking parameters shared by several storefront destinations, always after any page
    // parameters and before a fragment.
    const QByteArray utm = "utm_source=velmorant&utm_medium=app&utm_campaign=retention";
    // An empty expected value means no address. Three destinations have none.
    const std::pair<Destination, QByteArray> cases[] = {
        { Destination::home, "https://shop.test" },
        { Destination::iCloudStorageRecommendations, {} },
        { Destination::appleAccountSignOut, {} },
        { Destination::findMy, "https://www.icloud.com/find" },
        { Destination::eraseAllContentAndSettings, {} },
        { Destination::privacy, "https://shop.test/privacy-policy?" + utm },
        { Destination::terms, "https://shop.test/terms-of-use?" + utm },
        { Destination::acceptableUse, "https://shop.test/acceptable-use-policy?" + utm },
        { Destination::servicePlanTerms, "https://shop.test/service-plan-terms-conditions?" + utm },
        { Destination::liveChat, "https://chat.test/room?id=7" },
        { Destination::orderTracking, "https://shop.test/guest-order-details/?" + utm },
        { Destination::tradeIn, "https://shop.test/orvanta/checkout?step=range&" + utm },
        { Destination::warranty, "https://shop.test/warranty/?" + utm + "#form-section" },
        { Destination::email, "mailto:help@shop.test" },
        { Destination::phone, "tel:+442079460123" },
        { Destination::remoteSupport, "https://remote.test/download/linux" },
        { Destination::trustpilot, "https://reviews.test/review/shop.test" },
        { Destination::supportPage, "https://shop.test/support/" },
        { Destination::returns, "https://shop.test/returns/" },
        { Destination::faq, "https://shop.test/frequently-asked-questions/" },
        { Destination::legalTermsAndConditions, "https://shop.test/terms-and-conditions/" },
        { Destination::legalPrivacyPolicy, "https://shop.test/privacy-policy/" },
        { Destination::legalCookiePolicy, "https://shop.test/cookie-policy/" },
        { Destination::legalTermsOfUse, "https://shop.test/terms-of-use/" },
        { Destination::legalAcceptableUsePolicy, "https://shop.test/acceptable-use-policy/" },
        { Destination::legalConsumerOrvantaTerms, "https://shop.test/consumer-orvanta-terms-conditions/" },
        { Destination::legalBusinessOrvantaTerms, "https://shop.test/business-orvanta-terms-conditions/" },
        { Destination::legalMobileTermsOfService, "https://shop.test/mobile-terms-of-service/" },
        { Destination::appPrivacyPolicy, "https://shop.test/velmorant-app-privacy-policy/" },
    };
    // Every destination must be listed, so a new one cannot go untested.
    ASSERT_EQ(std::size(cases), std::size_t(ExternalLinkService::destinationCount));
    for (const auto &[destination, expected] : cases) {
        const std::optional<QUrl> url = links.url(destination);
        if (expected.isEmpty()) {
            EXPECT_FALSE(url) << int(destination);
        } else {
            ASSERT_TRUE(url) << int(destination);
            EXPECT_EQ(url->toEncoded(), expected) << int(destination);
        }
    }
}

TEST_F(ExternalLinkServiceTest, OpeningHandsTheAddressOverAndDestinationsWithoutOneOpenNothing)
{
    links.open(Destination::faq);
    links.open(Destination::appleAccountSignOut);
    links.open(Destination::eraseAllContentAndSettings);
    // Of the three opens, only faq has an address, so one URL is recorded.
    ASSERT_EQ(opener->opened.size(), 1u);
    EXPECT_EQ(opener->opened[0].toEncoded(), QByteArray("https://shop.test/frequently-asked-questions/"));

    // Each field is broken in a different way: an empty origin, a blank e-mail, an empty phone and
    // a review URL that fails to parse.
    LinkConfig broken = testConfig();
    broken.storefrontOrigin = QUrl();
    broken.supportEmail = QStringLiteral("  ");
    broken.supportPhone.clear();
    broken.reviewURL = LinkConfig::parsed(QStringLiteral("https://bad host/"));
    const ExternalLinkService unusable(broken, opener);
    // Storefront pages, e-mail, phone and review all lose their address, and opening them records
    // nothing.
    for (Destination destination :
        { Destination::home, Destination::faq, Destination::email, Destination::phone, Destination::trustpilot }) {
        EXPECT_FALSE(unusable.url(destination)) << int(destination);
        unusable.open(destination);
    }
    unusable.openSupportEmail(QStringLiteral("s"), QStringLiteral("b"));
    // Still the single URL from faq: neither the broken destinations nor the support e-mail opened
    // anything.
    EXPECT_EQ(opener->opened.size(), 1u);
}

TEST_F(ExternalLinkServiceTest, SupportEmailEncodesSubjectAndBodyEachOnItsOwn)
{
    // The subject and body carry characters that would break a query if left raw.
    links.openSupportEmail(
        QStringLiteral("Help & advice"), QStringLiteral("Serial: C02+X=1 #4\nPrice: \u00a3390 100%"));
    ASSERT_EQ(opener->opened.size(), 1u);
    // "&" becomes %26 and "+" becomes %2B, so neither splits the query nor reads as a space. The
    // newline is %0A, the pound sign is its UTF-8 bytes and "%" is %25.
    EXPECT_EQ(opener->opened[0].toEncoded(),
        QByteArray("mailto:help@shop.test?subject=Help%20%26%20advice"
                   "&body=Serial%3A%20C02%2BX%3D1%20%234%0APrice%3A%20%C2%A3390%20100%25"));
    EXPECT_EQ(opener->opened[0].scheme(), QStringLiteral("mailto"));
    // The path holds the address alone, with the query apart from it.
    EXPECT_EQ(opener->opened[0].path(), QStringLiteral("help@shop.test"));
}

TEST_F(ExternalLinkServiceTest, CheckoutFamilyFollowsTheModelName)
{
    // Every row lowercases the name. The only change beyond that is the second all-in-one row
    // dropping its suffix, and an unlisted brand passes through lowercased.
    const std::pair<const char *, const char *> cases[] = {
        { "MacBook Air", "macbook air" },
        { "MacBook Pro", "macbook pro" },
        { "Mac mini", "mac mini" },
        { "Mac Studio", "mac studio" },
        { "Mac Pro", "mac pro" },
        { "iMac", "imac" },
        { "iMac Pro", "imac" },
        { "MacBook", "macbook" },
        { "ThinkPad X1", "thinkpad x1" },
    };
    for (const auto &[name, family] : cases)
        EXPECT_EQ(ExternalLinkService::checkoutFamily(QString::fromLatin1(name)), QString::fromLatin1(family)) << name;
}

DeviceProfile profile(const char *modelName, const char *modelIdentifier, const char *serial)
{
    DeviceProfile profile;
    profile.modelName = QString::fromLatin1(modelName);
    profile.modelIdentifier = QString::fromLatin1(modelIdentifier);
    profile.serialNumber = QString::fromLatin1(serial);
    return profile;
}

// A resolved mapping with fixed component identifiers; only the product identifier varies, which
// shows d_model is taken from it.
SKUResolution resolution(const char *productID)
{
    SKUResolution resolution;
    resolution.mapping = SKUIDMapping { QStringLiteral("MX2E3B/A"),
        SKUIdentifierSet { QString::fromLatin1(productID), QStringLiteral("c1"), QStringLiteral("g1"),
            QStringLiteral("m1"), QStringLiteral("s1"), QStringLiteral("col") } };
    return resolution;
}

TradeInIntakeAnswers fullAnswers()
{
    // Every answer is set, and the values differ so that each grade spelling and both yes and no
    // appear.
    return TradeInIntakeAnswers {
        .bodyCondition = TradeInConditionGrade::good,
        .screenCondition = TradeInConditionGrade::excellent,
        .batteryCondition = AutomaticBatteryGrade::bad,
        .systemFunctions = true,
        .trackpadWorks = true,
        .keyboardWorks = false,
        .britishKeyboard = true,
        .chargerIncluded = false,
        .desktopAccessoriesIncluded = true,
        .appleCareValid = true,
    };
}

TEST_F(ExternalLinkServiceTest, CheckoutCarriesIdentifiersMetadataAndConditionInOrder)
{
    // The six identifier parameters, empty when no mapping is resolved.
    const QByteArray empties = "d_model=&processor=&graphics=&memory=&storage=&colour=";
    const QByteArray fullMacBook = "&body_condition=Good&screen_condition=Excellent&battery_condition=Bad"
                                   "&device_functions=yes&trackpad_works=yes&keyboard_works=no"
                                   "&british_keyboard=yes&power_or_charger_included=no";
    // Copies of the full answers that differ only in the battery grade.
    TradeInIntakeAnswers unavailableBattery = fullAnswers();
    unavailableBattery.batteryCondition = AutomaticBatteryGrade::unavailable;
    TradeInIntakeAnswers notApplicableBattery = fullAnswers();
    notApplicableBattery.batteryCondition = AutomaticBatteryGrade::notApplicable;
    struct Case
    {
        const char *name;
        DeviceProfile profile;
        std::optional<SKUResolution> resolution;
        std::optional<TradeInIntakeAnswers> answers;
        QByteArray query;
    };
    // The parameter order never varies: identifiers, serial, d_year, size, family, then condition
    // answers, with disable_db_logging last. Year and size come from the product row when it has
    // one: product 6013 gives 2024 and no size where the identifier alone gives 2023 and 14.
    // Desktop rows keep fewer answers, and the battery grade is left out when unavailable or not
    // applicable. A serial of exactly "Unknown" is sent empty, while lowercase "unknown" is kept.
    const Case cases[] = {
        { "no match, family from the name", profile("MacBook Air", "Mac14,2", "C02ABC"), std::nullopt, std::nullopt,
            empties + "&serial=C02ABC&d_year=&size=&family=macbook%20air&disable_db_logging=true" },
        { "resolution without mapping", profile("iMac", "iMac21,1", "C02ABC"), SKUResolution {}, std::nullopt,
            empties + "&serial=C02ABC&d_year=&size=&family=imac&disable_db_logging=true" },
        { "model identifier row", profile("MacBook Pro", "Mac15,6", "C02ABC"), resolution("9999"), std::nullopt,
            "d_model=9999&processor=c1&graphics=g1&memory=m1&storage=s1&colour=col"
            "&serial=C02ABC&d_year=2023&size=14&family=macbook%20pro&disable_db_logging=true" },
        { "product row over the identifier", profile("Mac mini", "Mac15,6", "C02ABC"), resolution("6013"), std::nullopt,
            "d_model=6013&processor=c1&graphics=g1&memory=m1&storage=s1&colour=col"
            "&serial=C02ABC&d_year=2024&size=&family=mac%20mini&disable_db_logging=true" },
        { "Mac mini answers", profile("Mac mini", "Mac16,10", "C02ABC"), std::nullopt, fullAnswers(),
            empties
                + "&serial=C02ABC&d_year=&size=&family=mac%20mini&body_condition=Good"
                  "&device_functions=yes&power_or_charger_included=no&disable_db_logging=true" },
        { "MacBook, every answer", profile("MacBook Pro", "Mac15,6", "C02ABC"), std::nullopt, fullAnswers(),
            empties + "&serial=C02ABC&d_year=2023&size=14&family=macbook%20pro" + fullMacBook
                + "&disable_db_logging=true" },
        { "battery unavailable", profile("MacBook Air", "Mac14,2", "C02ABC"), std::nullopt, unavailableBattery,
            empties
                + "&serial=C02ABC&d_year=&size=&family=macbook%20air&body_condition=Good&screen_condition=Excellent"
                  "&device_functions=yes&trackpad_works=yes&keyboard_works=no&british_keyboard=yes"
                  "&power_or_charger_included=no&disable_db_logging=true" },
        { "battery not applicable on an iMac", profile("iMac", "iMac21,1", "C02ABC"), std::nullopt,
            notApplicableBattery,
            empties
                + "&serial=C02ABC&d_year=&size=&family=imac&body_condition=Good&screen_condition=Excellent"
                  "&device_functions=yes&power_or_charger_included=no&disable_db_logging=true" },
        { "no answers given", profile("MacBook Air", "Mac14,2", "C02ABC"), std::nullopt, TradeInIntakeAnswers {},
            empties + "&serial=C02ABC&d_year=&size=&family=macbook%20air&disable_db_logging=true" },
        { "serial Unknown is empty", profile("Mac Pro", "Mac14,8", "Unknown"), std::nullopt, std::nullopt,
            empties + "&serial=&d_year=&size=&family=mac%20pro&disable_db_logging=true" },
        { "serial unknown is kept", profile("Mac Pro", "Mac14,8", "unknown"), std::nullopt, std::nullopt,
            empties + "&serial=unknown&d_year=&size=&family=mac%20pro&disable_db_logging=true" },
        { "hostile serial stays one value", profile("Mac Studio", "Mac14,13", "x&cc=a@b#y+z"), std::nullopt,
            std::nullopt,
            empties + "&serial=x%26cc%3Da%40b%23y%2Bz&d_year=&size=&family=mac%20studio&disable_db_logging=true" },
    };
    for (const Case &c : cases) {
        const QUrl url = links.tradeInCheckoutURL(c.profile, c.resolution, c.answers, false);
        EXPECT_EQ(url.toEncoded(), "https://shop.test/orvanta/checkout/?" + c.query) << c.name;
    }

    // The hostile serial reads back as one value, "+" included.
    const QUrl hostile = links.tradeInCheckoutURL(cases[11].profile, std::nullopt, std::nullopt, false);
    EXPECT_FALSE(hostile.hasFragment());
    EXPECT_EQ(QUrlQuery(hostile).queryItemValue(QStringLiteral("serial"), QUrl::FullyDecoded),
        QStringLiteral("x&cc=a@b#y+z"));
    EXPECT_FALSE(QUrlQuery(hostile).hasQueryItem(QStringLiteral("cc")));
}

TEST_F(ExternalLinkServiceTest, DevelopmentCheckoutIsHttpsOnTheDevelopmentHost)
{
    const QUrl url
        = links.tradeInCheckoutURL(profile("MacBook Pro", "Mac15,6", "C02ABC"), std::nullopt, std::nullopt, true);
    // The development origin keeps its port in the checkout address.
    EXPECT_EQ(url.toEncoded(),
        QByteArray("https://dev.shop.test:8443/orvanta/checkout/?d_model=&processor=&graphics=&memory=&storage=&colour="
                   "&serial=C02ABC&d_year=2023&size=14&family=macbook%20pro&disable_db_logging=true"));

    // So are the build's own hosts.
    const ExternalLinkService built(LinkConfig::fromBuild(), opener);
    // Both origins from the build's own config must give an https address with a host, and a query
    // ending with the logging flag.
    for (bool development : { false, true }) {
        const QUrl address = built.tradeInCheckoutURL(DeviceProfile {}, std::nullopt, std::nullopt, development);
        EXPECT_EQ(address.scheme(), QStringLiteral("https")) << development;
        EXPECT_FALSE(address.host().isEmpty()) << development;
        EXPECT_TRUE(address.query().endsWith(QLatin1String("disable_db_logging=true"))) << development;
    }
    EXPECT_TRUE(built.url(Destination::liveChat));
    EXPECT_EQ(built.url(Destination::findMy)->toEncoded(), QByteArray("https://www.icloud.com/find"));
}

TEST_F(ExternalLinkServiceTest, CheckoutWithoutAUsableHostFallsBackToTheBarePathAndOpensNothing)
{
    LinkConfig config = testConfig();
    config.storefrontOrigin = QUrl();
    const ExternalLinkService hostless(config, opener);
    const QUrl url
        = hostless.tradeInCheckoutURL(profile("MacBook Pro", "Mac15,6", "C02ABC"), std::nullopt, std::nullopt, false);
    // Without a host, the result is the bare checkout path with no query.
    EXPECT_EQ(url.toEncoded(), QByteArray("/orvanta/checkout/"));

    // Opening it hands over the full address, and the bare path not at all.
    const DeviceProfile mac = profile("MacBook Pro", "Mac15,6", "C02ABC");
    hostless.openTradeInCheckout(mac, std::nullopt, std::nullopt, false);
    // The hostless service opens nothing rather than the bare path.
    EXPECT_TRUE(opener->opened.empty());
    links.openTradeInCheckout(mac, std::nullopt, std::nullopt, false);
    ASSERT_EQ(opener->opened.size(), 1u);
    // The normal service opens exactly the address tradeInCheckoutURL builds.
    EXPECT_EQ(opener->opened[0], links.tradeInCheckoutURL(mac, std::nullopt, std::nullopt, false));
}

TEST_F(ExternalLinkServiceTest, InterfaceFixtureWithAFullIntake)
{
    const DeviceProfile fixture = uitest::uiTestDeviceProfile(QStringLiteral("Debian GNU/Linux 12"));
    uitest::UITestORVDataProvider catalogue;
    auto lookup = catalogue.skuLookup(*fixture.modelNumber);
    // The catalogue lookup is awaited, and the test needs exactly one mapping.
    const std::vector<SKUIDMapping> mappings = test::await(std::move(lookup));
    ASSERT_EQ(mappings.size(), 1u);
    SKUResolution matched;
    matched.mapping = mappings[0];
    // The fixture profile, its one mapping and the full answers together give every parameter a
    // value.
    const QUrl url = links.tradeInCheckoutURL(fixture, matched, fullAnswers(), false);
    EXPECT_EQ(url.toEncoded(),
        QByteArray("https://shop.test/orvanta/checkout/?d_model=5526&processor=5522&graphics=5547&memory=5508"
                   "&storage=5516&colour=5632&serial=UITESTSELL&d_year=2021&size=16&family=macbook%20pro"
                   "&body_condition=Good&screen_condition=Excellent&battery_condition=Bad&device_functions=yes"
                   "&trackpad_works=yes&keyboard_works=no&british_keyboard=yes&power_or_charger_included=no"
                   "&disable_db_logging=true"));
}

} // namespace
} // namespace external_link_service_test

} // namespace velmorant::ui
