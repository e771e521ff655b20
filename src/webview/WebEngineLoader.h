#pragma once

#include "webview/WebEngineModule.h"

#include <QString>

#include <memory>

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

// The GL context the engine's drawing shares with the windows', installed as Qt's global share
// context if there is none yet. The application makes none at launch; this runs right before the
// engine's library is first loaded. Main thread, with the application object alive.
void ensureSharedGLContext();

struct LoadedWebEngine
{
    std::unique_ptr<WebEngine> engine;
    QString failure; // why there is no engine, for the log
    QString timing; // how long each step took, for the log
};

// Installs the shared GL context, loads the module at that absolute path (once per process, never
// unloaded) and makes its profile.
LoadedWebEngine loadWebEngine(const QString &modulePath, const WebEngineSettings &settings);

} // namespace velmorant::web
