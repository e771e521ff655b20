/*
 * Builds, without showing, a message box for one update-check result, choosing its icon, texts and
 * buttons by the result's kind; it deletes itself once closed. For a newer version, the
 * download-page callback moves into the open button's click handler, so the box owns it.
 */
#include "ui/shell/UpdateResultAlert.h"

#include <QMessageBox>
#include <QPushButton>

namespace velmorant::ui {

QMessageBox *makeUpdateResultAlert(const UpdateCheckResult &result, const QString &currentVersion,
    std::function<void(const QUrl &)> openDownloadPage, QWidget *parent)
{
    auto *alert = new QMessageBox(parent);
    alert->setObjectName(QStringLiteral("UpdateResultAlert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowTitle(QStringLiteral("Software Update"));
    switch (result.kind) {
    case UpdateCheckResult::Kind::newer: {
        alert->setIcon(QMessageBox::Information);
        alert->setText(QStringLiteral("A new version of Velmorant is available!"));
        alert->setInformativeText(QStringLiteral("Velmorant %1 is now available (you have %2). Update it through "
                                                 "your system's package manager or from the download page.")
                                      .arg(result.version, currentVersion));
        // AcceptRole makes the click also close the box, which then deletes itself.
        QPushButton *open = alert->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
        alert->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
        alert->setDefaultButton(open);
        // A local copy, so the click handler does not refer to result, which may be gone by the
        // time the button is clicked.
        const QUrl page = result.url;
        QObject::connect(open, &QPushButton::clicked, alert,
            [page, openDownloadPage = std::move(openDownloadPage)] { openDownloadPage(page); });
        break;
    }
    case UpdateCheckResult::Kind::upToDate:
        alert->setIcon(QMessageBox::Information);
        alert->setText(QStringLiteral("You\u2019re up to date!"));
        alert->setInformativeText(
            QStringLiteral("Velmorant %1 is currently the newest version available.").arg(currentVersion));
        alert->addButton(QMessageBox::Ok);
        break;
    case UpdateCheckResult::Kind::failed:
        alert->setIcon(QMessageBox::Warning);
        alert->setText(QStringLiteral("Update Error!"));
        // The failure message is shown unchanged, so the failed result must already carry text
        // meant for the user.
        alert->setInformativeText(result.message);
        alert->addButton(QMessageBox::Ok);
        break;
    }
    return alert;
}

} // namespace velmorant::ui
