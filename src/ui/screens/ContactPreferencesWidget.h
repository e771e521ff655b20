#pragma once

#include "ui/screens/NotificationsPresentation.h"

#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmorant {
class AppStore;
}

namespace velmorant::ui {

class ExternalLinkService;
class PreferenceTableRow;
class StateMessage;

// The owner's contact preferences kept by the maker's service: the load state, a switch per
// channel and purpose, the mobile number, unsaved changes with Discard and Save, and the SMS
// consent with its two links. Holds no state of its own; refresh() shows the store as it is.
class ContactPreferencesWidget : public QWidget
{
    Q_OBJECT
public:
    ContactPreferencesWidget(
        std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links, QWidget *parent = nullptr);

    void refresh();
    const ContactPreferencesPresentation &presentation() const { return m_presentation; }

private:
    QWidget *buildTable();
    QWidget *buildPhoneBlock(QWidget *parent);
    QWidget *buildChangesBar(QWidget *parent);
    QWidget *buildProgress();
    QWidget *buildConsent();
    void save();
    void retry();

    std::shared_ptr<AppStore> m_store;
    std::shared_ptr<const ExternalLinkService> m_links;
    ContactPreferencesPresentation m_presentation;

    QWidget *m_table = nullptr;
    std::array<PreferenceTableRow *, contactRowCount> m_rows {};
    std::array<StateMessage *, contactRowCount> m_issues {};
    QLineEdit *m_phone = nullptr;
    QLabel *m_phoneNote = nullptr;
    bool m_phoneNoteIsError = false;
    QLabel *m_unsaved = nullptr;
    QPushButton *m_discard = nullptr;
    QPushButton *m_save = nullptr;
    QWidget *m_progress = nullptr;
    StateMessage *m_message = nullptr;
    QPushButton *m_retry = nullptr;
};

} // namespace velmorant::ui
