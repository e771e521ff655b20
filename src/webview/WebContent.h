#pragma once

#include "ui/shared/LinkConfig.h"
#include "ui/shared/WebContentView.h"
#include "webview/WebEngineModule.h"

#include <memory>
#include <optional>

namespace velmorant {
class Clock;
class FileOpener;
} // namespace velmorant

namespace velmorant::web {

// The process's web pages: the web-engine module, loaded when the first page opens, its one
// profile and the views on it. Until then the process maps no web-engine library and makes no GL
// context. Where the module cannot be loaded, or the profile's folders cannot be made, a view
// loads nothing and fails with a text saying why (and the log says more). Outlives every view it
// makes and goes before the application object.
class WebContent
{
public:
    // The clock tells a navigation right after the owner's press from one a page starts itself.
    // The module is the file at modulePath (an absolute path, see installedWebEngineModulePath).
    WebContent(ui::LinkConfig links, std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock,
        QString modulePath);
    ~WebContent();
    WebContent(const WebContent &) = delete;
    WebContent &operator=(const WebContent &) = delete;

    // Views for screens; the first one made loads the module and creates the profile.
    ui::WebContentViewFactory factory();
    bool hasEngine() const { return m_engine != nullptr; }

    // What a view shows when the module cannot be loaded.
    static QString moduleFailureText();

private:
    ui::WebContentView *makeView(QWidget *parent);

    ui::LinkConfig m_links;
    std::shared_ptr<FileOpener> m_opener;
    std::shared_ptr<const Clock> m_clock;
    QString m_modulePath;
    std::unique_ptr<WebEngine> m_engine;
    std::optional<QString> m_moduleFailure; // kept: the module is tried once
    ui::WebContentViewFactory m_views;
};

} // namespace velmorant::web
