/*
 * Lays out the automatic-check switch, the check button and a no-feed note in one column and binds
 * them to a SoftwareUpdater. The switch writes straight to the updater and the button starts a
 * user-started check. refresh() sets which controls are enabled and whether the note shows, from
 * isConfigured and canCheckForUpdates. It runs once at construction and again on every
 * canCheckForUpdatesChanged, so the button follows the updater's own rule.
 */
#include "ui/shell/UpdaterSettingsView.h"

#include "ui/shell/SoftwareUpdater.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorant::ui {

UpdaterSettingsView::UpdaterSettingsView(SoftwareUpdater &updater, QWidget *parent)
    : QWidget(parent)
    , m_updater(updater)
    , m_automaticChecks(new QCheckBox(QStringLiteral("Automatically check for updates"), this))
    , m_checkButton(new QPushButton(QStringLiteral("Check for Updates..."), this))
    , m_noFeedNote(new QLabel(QStringLiteral("This copy of Velmorant was built without an update feed, so it cannot "
                                             "check for updates. Update it through your system's package manager."),
          this))
{
    setObjectName(QStringLiteral("UpdaterSettingsView"));
    m_automaticChecks->setObjectName(QStringLiteral("AutomaticallyCheckForUpdatesToggle"));
    m_automaticChecks->setAccessibleName(m_automaticChecks->text());
    m_checkButton->setObjectName(QStringLiteral("CheckForUpdatesButton"));
    m_checkButton->setAccessibleName(m_checkButton->text());

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(m_automaticChecks, 0, Qt::AlignLeft);
    layout->addWidget(m_checkButton, 0, Qt::AlignLeft);
    m_noFeedNote->setObjectName(QStringLiteral("UpdatesUnavailableNote"));
    m_noFeedNote->setTextFormat(Qt::PlainText);
    m_noFeedNote->setWordWrap(true);
    layout->addWidget(m_noFeedNote);
    layout->addStretch();

    // Seeded once from the updater; every change is written through.
    m_automaticChecks->setChecked(m_updater.automaticallyChecksForUpdates());
    // Connected only after seeding, so setting the initial state does not call
    // setAutomaticallyChecksForUpdates.
    connect(m_automaticChecks, &QCheckBox::toggled, this,
        [this](bool checked) { m_updater.setAutomaticallyChecksForUpdates(checked); });
    // The check's result comes back through checkFinished, which this view does not handle.
    connect(m_checkButton, &QPushButton::clicked, this, [this] { m_updater.checkForUpdates(); });
    connect(&m_updater, &SoftwareUpdater::canCheckForUpdatesChanged, this, &UpdaterSettingsView::refresh);
    refresh();
}

void UpdaterSettingsView::refresh()
{
    // Without a feed the switch is disabled but keeps its seeded checked state.
    m_automaticChecks->setEnabled(m_updater.isConfigured());
    m_noFeedNote->setVisible(!m_updater.isConfigured());
    m_checkButton->setEnabled(m_updater.canCheckForUpdates());
}

} // namespace velmorant::ui
