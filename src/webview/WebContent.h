#pragma once

#include "ui/shared/LinkConfig.h"
#include "ui/shared/WebContentView.h"

#include <memory>

namespace velmorant {
class FileOpener;
}

namespace velmorant::web {

class WebProfile;

// The process's web pages: the one profile, made when the first page opens, and the views on it.
// Outlives every view it makes and goes before the application object.
class WebContent
{
public:
    WebContent(ui::LinkConfig links, std::shared_ptr<FileOpener> opener);
    ~WebContent();
    WebContent(const WebContent &) = delete;
    WebContent &operator=(const WebContent &) = delete;

    // Views for screens; the first one made creates the profile.
    ui::WebContentViewFactory factory();
    bool hasProfile() const { return m_profile != nullptr; }

private:
    ui::WebContentView *makeView(QWidget *parent);

    ui::LinkConfig m_links;
    std::shared_ptr<FileOpener> m_opener;
    std::unique_ptr<WebProfile> m_profile;
    ui::WebContentViewFactory m_views;
};

} // namespace velmorant::web
