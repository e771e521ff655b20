// Kept out of unity builds: Xlib's headers define macros (None, Bool, KeyPress, …) that would reach
// the files after this one.
#include "webview/WebEngineLoader.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <GL/glx.h>

namespace velmorant::web {

_XDisplay *applicationX11Display()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

qint64 warmUpGLDriver(_XDisplay *display)
{
    QElapsedTimer clock;
    clock.start();
    if (!display)
        return 0;
    // The first GLX call on a display loads its driver (and the driver's compiler libraries) and
    // sets up its screens; the configurations themselves are not wanted.
    const int wanted[] = { GLX_RENDER_TYPE, GLX_RGBA_BIT, None };
    int count = 0;
    if (GLXFBConfig *configs = glXChooseFBConfig(display, DefaultScreen(display), wanted, &count))
        XFree(configs);
    return clock.elapsed();
}

} // namespace velmorant::web
