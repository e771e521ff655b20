/*
 * Turns the store's settings into what the settings window shows, and holds the window's fixed
 * texts: section lists, switch states, reset confirmations, reset and legal buttons, version rows
 * and control names. settingsInputs copies the store's values into a plain struct, and
 * presentSettings builds the presentation from that struct alone, so the result can be checked
 * without a store. rawValue and resetAlertText handle ResetTarget the same way: the all case
 * leaves the switch and reaches the shared final return. The reset-button and legal-link tables
 * are built on first call and handed out by reference for the rest of the program's run.
 */
#include "ui/screens/SettingsPresentation.h"

#include "store/AppStore.h"

#include <QRegularExpression>

namespace velmorant::ui {

QString rawValue(ResetTarget target)
{
    // The all case breaks out to the return below the switch, so every path returns a value,
    // including one outside the four named targets.
    switch (target) {
    case ResetTarget::registration:
        return QStringLiteral("registration");
    case ResetTarget::cachedAPI:
        return QStringLiteral("cachedAPI");
    case ResetTarget::onboarding:
        return QStringLiteral("onboarding");
    case ResetTarget::all:
        break;
    }
    return QStringLiteral("all");
}

SettingsInputs settingsInputs(const AppStore &store)
{
    // The admin-panel allowance and both launch-at-login values come from the store itself; the
    // rest comes from its settings. The window listens for changes to exactly these four sources.
    const AppSettings &settings = store.settings();
    return SettingsInputs {
        .orvantaModeEnabled = settings.orvantaModeEnabled,
        .analyticsEnabled = settings.analyticsEnabled,
        .adsMeasurementEnabled = settings.adsMeasurementEnabled,
        .adminPanelVisible = settings.adminPanelVisible,
        .adminPanelAllowed = store.adminPanelAllowed(),
        .launchAtLoginEnabled = store.launchAtLoginEnabled(),
        .isUpdatingLaunchAtLogin = store.isUpdatingLaunchAtLogin(),
    };
}

SettingsPresentation presentSettings(const SettingsInputs &inputs)
{
    SettingsPresentation p;
    // Mode heads the General list only when the admin panel is allowed. When allowed, the list is
    // Mode, Startup, Updates, App, About; otherwise it starts at Startup.
    if (inputs.adminPanelAllowed)
        p.generalSections << QStringLiteral("Mode");
    p.generalSections << QStringLiteral("Startup") << QStringLiteral("Updates") << QStringLiteral("App")
                      << QStringLiteral("About");
    p.dataSections << QStringLiteral("Analytics");
    // Admin sits between Analytics and Stored Locally, and only when allowed. Allowed gives
    // Analytics, Admin, Stored Locally, Reset.
    if (inputs.adminPanelAllowed)
        p.dataSections << QStringLiteral("Admin");
    p.dataSections << QStringLiteral("Stored Locally") << QStringLiteral("Reset");
    // Exactly one mode card is selected: buy while the mode flag is off, sell while it is on.
    p.buyModeSelected = !inputs.orvantaModeEnabled;
    p.sellModeSelected = inputs.orvantaModeEnabled;
    // The launch switch takes no press while a launch-at-login change is in progress.
    p.launchAtLogin = { inputs.launchAtLoginEnabled, !inputs.isUpdatingLaunchAtLogin };
    p.analytics = { inputs.analyticsEnabled, true };
    // Ads measurement takes a press only while analytics is on. Its shown state still follows its
    // own stored value, so it can appear on but disabled.
    p.adsMeasurement = { inputs.adsMeasurementEnabled, inputs.analyticsEnabled };
    p.adminPanel = { inputs.adminPanelVisible, true };
    return p;
}

AnalyticsConsentChoice analyticsToggleConsent(bool enabled, bool adsMeasurementEnabled)
{
    // Turning analytics off always withdraws ads measurement, while turning it on keeps the stored
    // ads choice. For example (false, true) gives {false, false}, and (true, true) gives {true,
    // true}.
    return { enabled, enabled && adsMeasurementEnabled };
}

ResetAlertText resetAlertText(ResetTarget target)
{
    switch (target) {
    case ResetTarget::registration:
        return { QStringLiteral("Reset Registration?"),
            QStringLiteral("This clears the saved email and postcode only.") };
    case ResetTarget::cachedAPI:
        return { QStringLiteral("Reset Saved Data?"),
            QStringLiteral("This clears cached coverage, order, estimate, trade-in catalogue data, and coverage "
                           "history.") };
    case ResetTarget::onboarding:
        return { QStringLiteral("Reset Onboarding?"), QStringLiteral("This makes the setup flow appear again.") };
    case ResetTarget::all:
        break;
    }
    return { QStringLiteral("Reset All Data?"),
        QStringLiteral("This clears setup, mode, registration, and all cached API and trade-in catalogue data.") };
}

const std::vector<ResetButtonText> &resetButtons()
{
    // Built once and kept, so callers may hold the reference. Only the last entry, the all-data
    // reset, is marked destructive.
    static const std::vector<ResetButtonText> buttons {
        { QStringLiteral("Reset Registration"), QStringLiteral("person.crop.circle.badge.xmark"),
            ResetTarget::registration, false },
        { QStringLiteral("Reset Saved Data"), QStringLiteral("externaldrive.badge.xmark"), ResetTarget::cachedAPI,
            false },
        { QStringLiteral("Reset Onboarding"), QStringLiteral("checklist.unchecked"), ResetTarget::onboarding, false },
        { QStringLiteral("Reset All Data"), QStringLiteral("trash"), ResetTarget::all, true },
    };
    return buttons;
}

const std::vector<LegalLink> &legalLinks()
{
    using Destination = ExternalLinkService::Destination;
    static const std::vector<LegalLink> links {
        { QStringLiteral("Terms & Conditions"), Destination::legalTermsAndConditions },
        { QStringLiteral("Privacy Policy"), Destination::legalPrivacyPolicy },
        { QStringLiteral("Cookie Policy"), Destination::legalCookiePolicy },
        { QStringLiteral("Terms of Use"), Destination::legalTermsOfUse },
        { QStringLiteral("Acceptable Use Policy"), Destination::legalAcceptableUsePolicy },
        { QStringLiteral("Consumer Orvanta Terms & Conditions"), Destination::legalConsumerOrvantaTerms },
        { QStringLiteral("Business Orvanta Terms & Conditions"), Destination::legalBusinessOrvantaTerms },
        { QStringLiteral("Mobile Terms of Service"), Destination::legalMobileTermsOfService },
    };
    return links;
}

QString appVersionText(const AppBundleInfo &bundle)
{
    return bundle.shortVersion.value_or(QStringLiteral("Debug"));
}

QString appBuildText(const AppBundleInfo &bundle)
{
    return bundle.version.value_or(QStringLiteral("Debug"));
}

QString settingsIdentifier(const QString &title)
{
    QString name = title;
    // Removes every whitespace character, not only spaces, so "Stored Locally" becomes
    // "SettingsView.StoredLocally". Titles that differ only in blanks would get the same name.
    name.remove(QRegularExpression(QStringLiteral("\\s")));
    return QStringLiteral("SettingsView.") + name;
}

} // namespace velmorant::ui
