#pragma once

#include "webview/WebEngineModule.h"

#include <QString>

#include <memory>

struct _XDisplay;

namespace velmorant::web {

// The web-engine module of the running program: <program's folder>/<the install tree's path from
// its program folder to the module>, the program found through /proc/self/exe. The build folder
// mirrors the install tree, so the same path holds there. Nothing else is searched: no environment
// variable, working folder or library search path names the module. Empty when the program's own
// path cannot be read.
QString installedWebEngineModulePath();
// The same for a program at that path.
QString webEngineModulePathFor(const QString &programPath);

// The profile's folders at their default places (<data folder>/WebEngine and
// <cache folder>/com.pennavorthltd.Velmorant/WebEngine) or the given ones, made 0700. Throws Error.
WebEngineSettings defaultWebEngineSettings();
WebEngineSettings webEngineSettings(const QString &storageFolder, const QString &cacheFolder);

// The application's X11 display, or none on another platform. Main thread.
_XDisplay *applicationX11Display();
// Has the GL driver of that display loaded and its GL set up, so that making the GL context right
// after finds the driver's libraries mapped: the slow part of a first GL context. Any thread: Qt
// turns Xlib's own locking on for its display. Returns the milliseconds it took.
qint64 warmUpGLDriver(_XDisplay *display);

// The GL context the engine's drawing shares with the windows', installed as Qt's global share
// context if there is none yet. The application makes none at launch; this runs right before the
// engine's library is first loaded. Main thread, with the application object alive.
void ensureSharedGLContext();

// Names the application's identifier as its organisation, unless it has one: Qt WebEngine makes a
// named profile at its default place, <data folder>/<organisation>/<application>/QtWebEngine/<name>,
// and writes the profile's preferences there before the profile can be pointed at its own folders;
// so that place is inside the application's own folder too. Main thread, before the engine's first
// profile (whose threads read the name); nothing else here reads it.
void keepEngineDefaultsInAppFolder();

// The module's entry, or why there is none, for the log.
struct MappedWebEngineModule
{
    WebEngineEntry entry = nullptr;
    QString failure;
};

// Maps the module at that absolute path and the libraries it needs, runs their start-up code and
// finds the entry: once per process, never unloaded. Any thread, once the shared GL context is in
// place (the engine's library checks for it as it starts).
MappedWebEngineModule mapWebEngineModule(const QString &modulePath);

} // namespace velmorant::web
