#pragma once

#include "tradein/InstantQuoteEvent.h"
#include "ui/shared/ExternalLinkService.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

// The reset whose confirmation is on screen.
enum class ResetTarget { registration, cachedAPI, onboarding, all };

QString rawValue(ResetTarget target);

// What the settings window reads of the store.
struct SettingsInputs
{
    bool orvantaModeEnabled = false;
    bool analyticsEnabled = false;
    bool adsMeasurementEnabled = false;
    bool adminPanelVisible = false;
    bool adminPanelAllowed = false;
    bool launchAtLoginEnabled = false;
    bool isUpdatingLaunchAtLogin = false;
};

SettingsInputs settingsInputs(const AppStore &store);

// A switch as shown: its state and whether it takes a press.
struct SwitchState
{
    bool on = false;
    bool enabled = true;

    bool operator==(const SwitchState &) const = default;
};

struct SettingsPresentation
{
    QStringList generalSections; // titles, in order
    QStringList dataSections;
    bool buyModeSelected = false;
    bool sellModeSelected = false;
    SwitchState launchAtLogin;
    SwitchState analytics;
    SwitchState adsMeasurement;
    SwitchState adminPanel;

    bool operator==(const SettingsPresentation &) const = default;
};

SettingsPresentation presentSettings(const SettingsInputs &inputs);

// The consent recorded when the analytics switch is turned: ads measurement kept only while
// analytics stays on.
struct AnalyticsConsentChoice
{
    bool analytics = false;
    bool adsMeasurement = false;

    bool operator==(const AnalyticsConsentChoice &) const = default;
};

AnalyticsConsentChoice analyticsToggleConsent(bool enabled, bool adsMeasurementEnabled);

struct ResetAlertText
{
    QString title;
    QString message;

    bool operator==(const ResetAlertText &) const = default;
};

ResetAlertText resetAlertText(ResetTarget target);

// The reset buttons of the Data tab, in order.
struct ResetButtonText
{
    QString title;
    QString symbol;
    ResetTarget target;
    bool destructive = false;
};

const std::vector<ResetButtonText> &resetButtons();

// The Legals tab's buttons, in order.
struct LegalLink
{
    QString title;
    ExternalLinkService::Destination destination;
};

const std::vector<LegalLink> &legalLinks();

// The About rows: the build's version texts, "Debug" for one the build does not carry.
QString appVersionText(const AppBundleInfo &bundle);
QString appBuildText(const AppBundleInfo &bundle);

// "SettingsView." and the title without blanks: the name a control of the window carries.
QString settingsIdentifier(const QString &title);

} // namespace velmorant::ui
