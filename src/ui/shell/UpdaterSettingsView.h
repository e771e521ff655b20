#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

namespace velmorant::ui {

class SoftwareUpdater;

// The updates section of the settings window: the automatic-check switch and "Check for
// Updates...". Both are disabled in a build without an update feed.
class UpdaterSettingsView : public QWidget
{
    Q_OBJECT
public:
    explicit UpdaterSettingsView(SoftwareUpdater &updater, QWidget *parent = nullptr);

    void refresh();

private:
    SoftwareUpdater &m_updater;
    QCheckBox *m_automaticChecks;
    QPushButton *m_checkButton;
    QLabel *m_noFeedNote;
};

} // namespace velmorant::ui
