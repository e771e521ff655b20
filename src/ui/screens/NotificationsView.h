#pragma once

#include "platform/CancellationToken.h"
#include "ui/screens/NotificationsPresentation.h"
#include "ui/screens/ScreenWidgets.h"

#include <memory>

class QLabel;
class QPushButton;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class ContactPreferencesWidget;
class ExternalLinkService;
class GlassPanel;
class PreferenceTableRow;

// The notifications section: the permission for this computer's own notifications, the two kinds
// of reminders the application schedules, and in buying mode on a registered computer the contact
// preferences kept by the maker's service. While shown it refreshes the permission and loads the
// contact preferences, again whenever its task identity changes.
class NotificationsView : public ScreenScrollView
{
    Q_OBJECT
public:
    NotificationsView(
        std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent = nullptr);
    ~NotificationsView() override;

    void refresh() override;
    const NotificationsPresentation &presentation() const { return m_presentation; }
    ContactPreferencesWidget *contactPreferences() const { return m_contactWidget; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildHeader();
    GlassPanel *buildLocalSection();
    void pressPermissionButton();
    void startTask();

    std::shared_ptr<AppStore> m_store;
    NotificationsPresentation m_presentation;
    // The load task while shown, and the identity it was started for.
    TaskSlot m_task;
    QString m_taskIdentity;
    bool m_shown = false;

    QLabel *m_modeParagraph = nullptr;
    QPushButton *m_permission = nullptr;
    QWidget *m_blockedNotice = nullptr;
    PreferenceTableRow *m_notificationsRow = nullptr;
    GlassPanel *m_contactPanel = nullptr;
    ContactPreferencesWidget *m_contactWidget = nullptr;
};

} // namespace velmorant::ui
