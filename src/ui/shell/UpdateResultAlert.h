#pragma once

#include "ui/shell/SoftwareUpdater.h"

#include <functional>

class QMessageBox;
class QWidget;

namespace velmorant::ui {

// The answer to "Check for Updates...": a newer version with a button that opens its download
// page, "up to date", or the failure. Deleted when closed; shown with open().
QMessageBox *makeUpdateResultAlert(const UpdateCheckResult &result, const QString &currentVersion,
    std::function<void(const QUrl &)> openDownloadPage, QWidget *parent = nullptr);

} // namespace velmorant::ui
