/*
 * Writes PNG screenshots into a folder taken from the environment or a build-time default,
 * creating the folder first. A widget is resized and shown off screen when needed, then pending
 * events run so it is laid out before the grab. Its earlier size is put back, but a widget shown
 * here stays shown.
 */
#include "support/ui/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace velmorant::test {

namespace {

QString screenshotFile(const QString &name)
{
    // The environment variable wins over the VELMORANT_SCREENSHOT_DIR macro set at build time.
    const QString folder = qEnvironmentVariable("VELMORANT_SCREENSHOT_DIR", QStringLiteral(VELMORANT_SCREENSHOT_DIR));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name + QStringLiteral(".png"));
}

} // namespace

void saveScreenshot(const QImage &image, const QString &name)
{
    image.save(screenshotFile(name));
}

void saveScreenshot(QWidget &widget, const QString &name, QSize size)
{
    const QString file = screenshotFile(name);

    const QSize previousSize = widget.size();
    if (size.isValid())
        widget.resize(size);
    if (!widget.isVisible()) {
        // WA_DontShowOnScreen lets a hidden widget be shown, laid out and painted for grab without
        // a window appearing.
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.show();
    }
    QCoreApplication::processEvents();
    widget.grab().save(file);

    widget.resize(previousSize);
}

} // namespace velmorant::test
