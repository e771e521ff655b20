#pragma once

#include "tradein/InstantQuoteEvent.h"
#include "ui/screens/SettingsPresentation.h"

#include <QPointer>
#include <QTabWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAbstractButton;
class QMessageBox;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class ExternalLinkService;
class ToggleSwitch;

// The settings window's content: the General, Data and Legals tabs, exactly 560 × 440, each tab
// scrolling. Switches and cards write through the store; each reset asks first.
class SettingsView : public QTabWidget
{
    Q_OBJECT
public:
    static constexpr QSize contentSize { 560, 440 };

    // `updates` is the Updates section's content, made by the shell that owns the updater; the
    // view takes it over.
    SettingsView(std::shared_ptr<AppStore> store, QWidget *updates, std::function<void()> quit,
        std::shared_ptr<const ExternalLinkService> links, AppBundleInfo bundle, QWidget *parent = nullptr);
    ~SettingsView() override;

    void refresh();
    const SettingsPresentation &presentation() const { return m_presentation; }

    // Opens the confirmation for the target; "Reset" in it runs performReset with that target.
    void presentReset(ResetTarget target);
    std::optional<ResetTarget> resetTarget() const { return m_resetTarget; }
    QMessageBox *resetAlert() const { return m_resetAlert; }
    void performReset(ResetTarget target);

    void analyticsToggleChanged(bool enabled);

protected:
    // A closed window takes its confirmation with it, unanswered.
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildGeneralTab();
    QWidget *buildDataTab();
    QWidget *buildLegalsTab();
    QWidget *section(const QString &title, QWidget *parent);
    ToggleSwitch *switchRow(const QString &title, QWidget *group);
    QAbstractButton *modeCard(bool selling, QWidget *parent);
    void addSettingsTab(QWidget *page, const QString &title, const QString &symbol);

    std::shared_ptr<AppStore> m_store;
    QWidget *m_updates;
    std::function<void()> m_quit;
    std::shared_ptr<const ExternalLinkService> m_links;
    AppBundleInfo m_bundle;
    SettingsPresentation m_presentation;
    std::optional<ResetTarget> m_resetTarget;
    QPointer<QMessageBox> m_resetAlert;

    std::map<QString, QWidget *> m_sections; // by title
    QAbstractButton *m_buyCard = nullptr;
    QAbstractButton *m_sellCard = nullptr;
    ToggleSwitch *m_launchAtLogin = nullptr;
    ToggleSwitch *m_analytics = nullptr;
    ToggleSwitch *m_adsMeasurement = nullptr;
    ToggleSwitch *m_adminPanel = nullptr;
};

} // namespace velmorant::ui
