#include "support/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QPixmap>
#include <QWidget>

namespace velmorant::test {

void saveScreenshot(QWidget &widget, const QString &name, QSize size)
{
    const QString folder = qEnvironmentVariable("VELMORANT_SCREENSHOT_DIR", QStringLiteral(VELMORANT_SCREENSHOT_DIR));
    QDir().mkpath(folder);

    const QFont previousFont = widget.font();
    const QSize previousSize = widget.size();
    widget.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    if (size.isValid())
        widget.resize(size);
    if (!widget.isVisible()) {
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.show();
    }
    QCoreApplication::processEvents();
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));

    widget.setFont(previousFont);
    widget.resize(previousSize);
}

} // namespace velmorant::test
