/*
 * Tests how AnonymousDeviceAnalyticsContext reduces a DeviceProfile to coarse analytics values: a
 * device family, a normalized model identifier, a chip family, and memory and storage tiers. Each
 * static helper is checked against a table of inputs and expected strings. Then fromProfile runs
 * on one full profile, and parameters() must turn the five fields into string values under fixed
 * keys, with the serial number in neither.
 */
#include "engagement/AnonymousDeviceAnalyticsContext.h"

#include <gtest/gtest.h>

namespace anonymous_device_analytics_context_test {

using namespace velmorant;
using Context = AnonymousDeviceAnalyticsContext;

namespace {

// MacBook and iMac names win whatever follows, so iMac Pro is imac, while a bare Mac matches no
// family.
TEST(AnonymousDeviceAnalyticsContext, DeviceFamily)
{
    const std::pair<const char *, const char *> cases[] = {
        { "MacBook Pro", "macbook" },
        { "MacBook Air", "macbook" },
        { "iMac Pro", "imac" },
        { "iMac", "imac" },
        { "Mac mini", "mac_mini" },
        { "Mac Studio", "mac_studio" },
        { "Mac Pro", "mac_pro" },
        { "Mac", "other" },
        { "", "other" },
    };
    for (const auto &[name, family] : cases)
        EXPECT_EQ(Context::deviceFamilyOf(name), family) << name;
}

// Worked through " Mac-14.2 ": it is lowercased, and each character other than a letter, digit or
// comma becomes one underscore, giving _mac_14_2_. Underscores at the ends are then dropped. Runs
// are not merged (Mac--mini keeps two), a result with nothing left is unknown, and 40 letters are
// cut to 36.
TEST(AnonymousDeviceAnalyticsContext, ModelIdentifier)
{
    const std::pair<QString, QString> cases[] = {
        { "MacBookPro18,3", "macbookpro18,3" },
        { " Mac-14.2 ", "mac_14_2" },
        { "- - -", "unknown" },
        { "", "unknown" },
        { ",", "," },
        { "__Mac__", "mac" },
        { "Mac--mini", "mac__mini" },
        { QString(40, u'A'), QString(36, u'a') },
        { "\u00c9cran\u0662", "\u00e9cran\u0662" }, // letters and numbers of any script stay
        { "E\u0301cran", "e\u0301cran" }, // a decomposed letter is one character, kept whole
        { "Mac\u00a0Pro", "mac_pro" },
    };
    for (const auto &[identifier, expected] : cases)
        EXPECT_EQ(Context::normalizedModelIdentifier(identifier), expected) << identifier.toStdString();
}

// Without the Apple silicon flag the answer is intel whatever the name says. With it, an M chip
// gives its generation, optionally with max, ultra or pro (M4 Pro Max gives m4_max), and any other
// chip is apple_silicon_other.
TEST(AnonymousDeviceAnalyticsContext, ChipFamily)
{
    struct Case
    {
        const char *name;
        bool appleSilicon;
        const char *family;
    };
    const Case cases[] = {
        { "Apple M3 Max", true, "m3_max" },
        { "Apple M2", true, "m2" },
        { "Apple M1 Ultra", true, "m1_ultra" },
        { "Apple M2 Pro", true, "m2_pro" },
        { "Apple M4 Pro Max", true, "m4_max" },
        { "Apple A18 Pro", true, "apple_silicon_other" },
        { "Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz", false, "intel" },
        { "Intel Core m3-7Y32", false, "intel" },
        { "Intel(R) Core(TM) m7-6Y75 CPU @ 1.20GHz", false, "intel" },
        { "", false, "intel" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Context::chipFamilyOf(c.name, c.appleSilicon), c.family) << c.name;
}

// Tiers are bytes over 2^30 rounded to the nearest whole number, halves away from zero, so 512 MiB
// gives 1gb; zero and no value are unknown.
TEST(AnonymousDeviceAnalyticsContext, MemoryTier)
{
    const std::pair<std::optional<std::uint64_t>, const char *> cases[] = {
        { 17179869184ULL, "16gb" },
        { 8ULL << 30, "8gb" },
        { (25ULL << 30) / 2, "13gb" }, // 12.5 GiB rounds away from zero
        { (23ULL << 30) / 2, "12gb" }, // 11.5 GiB
        { 1ULL << 29, "1gb" },
        { 0, "unknown" },
        { std::nullopt, "unknown" },
    };
    for (const auto &[bytes, tier] : cases)
        EXPECT_EQ(Context::memoryTierOf(bytes), tier) << bytes.value_or(0);
}

// Sizes near a nominal capacity snap to it; the 128gb band runs from 104.96 to 138.24 decimal GB
// inclusive. Outside any band the size is decimal GB rounded half away from zero, as 300gb and
// 1500gb show.
TEST(AnonymousDeviceAnalyticsContext, StorageTier)
{
    const std::pair<std::optional<std::uint64_t>, const char *> cases[] = {
        { 494384795648ULL, "512gb" },
        { 1000555581440ULL, "1tb" },
        { 300000000000ULL, "300gb" },
        { 0, "unknown" },
        { std::nullopt, "unknown" },
        // Both ends of a band belong to it.
        { 104960000000ULL, "128gb" },
        { 138240000000ULL, "128gb" },
        { 104959999999ULL, "105gb" },
        { 138240000001ULL, "138gb" },
        { 8847360000000ULL, "8tb" },
        { 8847360000001ULL, "8847gb" },
        { 3072000000000ULL, "3tb" },
        { 1500000000000ULL, "1500gb" },
        { 64500000000ULL, "65gb" }, // halves round away from zero
        { 64400000000ULL, "64gb" },
        { 10240000000000ULL, "10tb" },
    };
    for (const auto &[bytes, tier] : cases)
        EXPECT_EQ(Context::storageTierOf(bytes), tier) << bytes.value_or(0);
}

TEST(AnonymousDeviceAnalyticsContext, FromProfileAndParameters)
{
    DeviceProfile profile;
    profile.modelName = QStringLiteral("MacBook Pro");
    profile.modelIdentifier = QStringLiteral("MacBookPro18,3");
    profile.chipName = QStringLiteral("Apple M1 Pro");
    profile.isAppleSilicon = true;
    profile.memoryBytes = 17179869184ULL;
    profile.storageBytes = 494384795648ULL;
    profile.serialNumber = QStringLiteral("C02XYZ123456");

    // The M1 Pro chip gives m1_pro, 16 GiB gives 16gb, and 494.4 decimal GB falls in the 512gb
    // band.
    const Context context = Context::fromProfile(profile);
    EXPECT_EQ(context, (Context { "macbook", "macbookpro18,3", "m1_pro", "16gb", "512gb" }));
    const AnalyticsParameters expected {
        { "device_family", AnalyticsValue::string("macbook") },
        { "model_identifier", AnalyticsValue::string("macbookpro18,3") },
        { "chip_family", AnalyticsValue::string("m1_pro") },
        { "memory_tier", AnalyticsValue::string("16gb") },
        { "storage_tier", AnalyticsValue::string("512gb") },
    };
    EXPECT_EQ(context.parameters(), expected);
}

} // namespace

} // namespace anonymous_device_analytics_context_test
