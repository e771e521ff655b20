// The settings window's sections, switch states, consent choice, reset texts and version rows.
#include "ui/screens/SettingsPresentation.h"

#include <gtest/gtest.h>

namespace velmorant::ui {
namespace settings_presentation_test {
namespace {

// The four rows cover every mix of the allowed and visible flags, and only allowed changes the
// lists: when it is true, Mode goes first in the general list and Admin goes between Analytics and
// Stored Locally. The lists are compared element by element, so their order is checked too.
TEST(SettingsPresentationTest, ModeAndAdminSectionsFollowThePermissionAlone)
{
    struct Case
    {
        const char *name;
        bool allowed;
        bool visible;
        QStringList general;
        QStringList data;
    };
    const QStringList generalWithout { "Startup", "Updates", "App", "About" };
    const QStringList dataWithout { "Analytics", "Stored Locally", "Reset" };
    const QStringList generalWith { "Mode", "Startup", "Updates", "App", "About" };
    const QStringList dataWith { "Analytics", "Admin", "Stored Locally", "Reset" };
    const Case cases[] = {
        { "not allowed, panel hidden", false, false, generalWithout, dataWithout },
        { "not allowed, panel shown", false, true, generalWithout, dataWithout },
        { "allowed, panel hidden", true, false, generalWith, dataWith },
        { "allowed, panel shown", true, true, generalWith, dataWith },
    };
    for (const Case &c : cases) {
        SettingsInputs inputs;
        inputs.adminPanelAllowed = c.allowed;
        inputs.adminPanelVisible = c.visible;
        const SettingsPresentation p = presentSettings(inputs);
        EXPECT_EQ(p.generalSections, c.general) << c.name;
        EXPECT_EQ(p.dataSections, c.data) << c.name;
        // The admin switch's first field follows the visible flag even when the permission is off,
        // so a stored choice survives losing the permission; its second field is true in all four
        // rows.
        EXPECT_EQ(p.adminPanel, (SwitchState { c.visible, true })) << c.name;
    }
}

// Each row starts from a default SettingsInputs and sets only the fields named in its designated
// initialisers, so every other input keeps its default.
TEST(SettingsPresentationTest, SwitchesShowTheStoreAndTheAdsSwitchNeedsAnalytics)
{
    struct Case
    {
        const char *name;
        SettingsInputs inputs;
        bool buySelected;
        SwitchState launch;
        SwitchState analytics;
        SwitchState ads;
    };
    // How to read a row: orvantaModeEnabled set to true turns buySelected false, which means sell.
    // The ads switch's second field is true only in rows with analyticsEnabled, so the fourth row
    // keeps its stored on value but reads { true, false }. The login switch's second field goes
    // false only while isUpdatingLaunchAtLogin is set.
    const Case cases[] = {
        { "defaults: buying, all off", {}, true, { false, true }, { false, true }, { false, false } },
        { "analytics on, ads off", { .analyticsEnabled = true }, true, { false, true }, { true, true },
            { false, true } },
        { "both on, selling", { .orvantaModeEnabled = true, .analyticsEnabled = true, .adsMeasurementEnabled = true },
            false, { false, true }, { true, true }, { true, true } },
        { "ads stored on without analytics stays disabled", { .adsMeasurementEnabled = true }, true, { false, true },
            { false, true }, { true, false } },
        { "login item on", { .launchAtLoginEnabled = true }, true, { true, true }, { false, true }, { false, false } },
        { "login item changing", { .launchAtLoginEnabled = true, .isUpdatingLaunchAtLogin = true }, true,
            { true, false }, { false, true }, { false, false } },
    };
    for (const Case &c : cases) {
        const SettingsPresentation p = presentSettings(c.inputs);
        EXPECT_EQ(p.buyModeSelected, c.buySelected) << c.name;
        // Sell is checked as the negation of buy, so in every row exactly one mode card is
        // selected.
        EXPECT_EQ(p.sellModeSelected, !c.buySelected) << c.name;
        EXPECT_EQ(p.launchAtLogin, c.launch) << c.name;
        EXPECT_EQ(p.analytics, c.analytics) << c.name;
        EXPECT_EQ(p.adsMeasurement, c.ads) << c.name;
    }
}

// analyticsToggleConsent passes the ads flag through when analytics is enabled and forces it false
// when analytics is not. The four rows cover the whole truth table.
TEST(SettingsPresentationTest, TurningAnalyticsOffTakesAdsMeasurementWithIt)
{
    struct Case
    {
        bool enabled;
        bool ads;
        AnalyticsConsentChoice expected;
    };
    const Case cases[] = {
        { false, true, { false, false } },
        { false, false, { false, false } },
        { true, true, { true, true } },
        { true, false, { true, false } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(analyticsToggleConsent(c.enabled, c.ads), c.expected) << c.enabled << c.ads;
}

// Each target's raw value is also the key for its own title and message. The reset buttons' order
// comes from resetButtons(), which the view test uses to map each button to its target.
TEST(SettingsPresentationTest, EachResetHasItsOwnQuestion)
{
    struct Case
    {
        ResetTarget target;
        const char *raw;
        const char *title;
        const char *message;
    };
    const Case cases[] = {
        { ResetTarget::registration, "registration", "Reset Registration?",
            "This clears the saved email and postcode only." },
        { ResetTarget::cachedAPI, "cachedAPI", "Reset Saved Data?",
            "This clears cached coverage, order, estimate, trade-in catalogue data, and coverage history." },
        { ResetTarget::onboarding, "onboarding", "Reset Onboarding?", "This makes the setup flow appear again." },
        { ResetTarget::all, "all", "Reset All Data?",
            "This clears setup, mode, registration, and all cached API and trade-in catalogue data." },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rawValue(c.target), QString::fromLatin1(c.raw));
        EXPECT_EQ(
            resetAlertText(c.target), (ResetAlertText { QString::fromLatin1(c.title), QString::fromLatin1(c.message) }))
            << c.raw;
    }
    // Only the last button of the list is styled destructive.
    std::vector<bool> destructive;
    // The flags are collected in list order, so this check also fixes the list at four buttons: a
    // fifth button, or a reordered list, fails it.
    for (const ResetButtonText &button : resetButtons())
        destructive.push_back(button.destructive);
    EXPECT_EQ(destructive, (std::vector<bool> { false, false, false, true }));
}

// Version and build are read separately: a missing one reads "Debug" and the other is passed
// through unchanged.
TEST(SettingsPresentationTest, AMissingVersionTextReadsDebug)
{
    struct Case
    {
        AppBundleInfo bundle;
        const char *version;
        const char *build;
    };
    const Case cases[] = {
        { { QStringLiteral("2.4.1"), QStringLiteral("241") }, "2.4.1", "241" },
        { { std::nullopt, QStringLiteral("241") }, "Debug", "241" },
        { { QStringLiteral("2.4.1"), std::nullopt }, "2.4.1", "Debug" },
        { { std::nullopt, std::nullopt }, "Debug", "Debug" },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(appVersionText(c.bundle), QString::fromLatin1(c.version));
        EXPECT_EQ(appBuildText(c.bundle), QString::fromLatin1(c.build));
    }
}

} // namespace
} // namespace settings_presentation_test
} // namespace velmorant::ui
