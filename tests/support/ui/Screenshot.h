#pragma once

#include <QSize>
#include <QString>

class QImage;
class QWidget;

namespace velmorant::test {

// Saves the widget as "<name>.png" in $VELMORANT_SCREENSHOT_DIR (by default build/<preset>/screenshots),
// drawn in the application's font at the given size (its own size when none). For people to look
// at, never compared.
void saveScreenshot(QWidget &widget, const QString &name, QSize size = {});
// Saves an image taken elsewhere (a virtual display's screen) the same way.
void saveScreenshot(const QImage &image, const QString &name);

} // namespace velmorant::test
