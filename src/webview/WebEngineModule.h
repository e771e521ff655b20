#pragma once

// The boundary between the application and the web-engine module it loads when the first page
// opens (src/webengine). Abstract classes and plain values only, defined in this header: the module
// links nothing of ours, so it carries no second copy of any of our statics, and the application
// links no web-engine library.

#include <QColor>
#include <QString>
#include <QUrl>

class QWidget;

namespace velmorant::web {

// One navigation the page asks for.
struct WebNavigation
{
    QUrl url;
    bool isMainFrame = true;
    // A click by the user: a followed link, or a new window the user's click asked for.
    bool userInitiated = false;
};

enum class WebLoadStatus { started, succeeded, failed, stopped };

// What the application drives of a page.
class WebPageDriver
{
public:
    virtual ~WebPageDriver() = default;
    virtual void load(const QUrl &url) = 0;
    virtual void stop() = 0;
};

// What a page reports to the application, on the main thread.
class WebPageEvents
{
public:
    virtual ~WebPageEvents() = default;
    // The owner pressed a mouse button or a key in the page.
    virtual void noteUserInput() = 0;
    // Whether a navigation may go ahead.
    virtual bool acceptNavigation(const WebNavigation &navigation) = 0;
    // A link or script asking for a new window, which never opens.
    virtual void handleNewWindow(const QUrl &url, bool userInitiated) = 0;
    // A main-frame load's progress.
    virtual void handleLoading(WebLoadStatus status, const QUrl &url) = 0;
};

// A page on the engine in its widget. It is the widget: deleting the widget deletes it.
class WebEngineView : public WebPageDriver
{
public:
    virtual QWidget *widget() = 0;
    // Where the page reports from now on; none stops the reports and refuses every navigation.
    virtual void setEvents(WebPageEvents *events) = 0;
    // The colour shown where the page paints none of its own, and while no page is shown.
    virtual void setBackgroundColour(const QColor &colour) = 0;
};

// The folders of the one browsing profile, made 0700 by the application before it hands them in.
struct WebEngineSettings
{
    QString storageFolder;
    QString cacheFolder;
};

// The module's profile: every view shares it. Deleted by the application before the application
// object; pages still alive then are deleted first.
class WebEngine
{
public:
    virtual ~WebEngine() = default;
    virtual WebEngineView *makeView(QWidget *parent) = 0;
};

// The module's one exported function, by this name (the number changes with the classes above, so
// a module of another version is not found rather than misused): a new profile, owned by the caller.
inline constexpr const char *webEngineEntryName = "velmorant_web_engine_2";
using WebEngineEntry = WebEngine *(*)(const WebEngineSettings &settings);

} // namespace velmorant::web
