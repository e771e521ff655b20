#pragma once

#include "ui/shared/LinkConfig.h"
#include "ui/shared/WebContentView.h"

#include <memory>

namespace velmorant {
class Clock;
class FileOpener;
} // namespace velmorant

namespace velmorant::web {

class WebProfile;

// The process's web pages: the one profile, made when the first page opens, and the views on it.
// Outlives every view it makes and goes before the application object.
class WebContent
{
public:
    // The clock tells a navigation right after the owner's press from one a page starts itself.
    WebContent(ui::LinkConfig links, std::shared_ptr<FileOpener> opener, std::shared_ptr<const Clock> clock);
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
    std::shared_ptr<const Clock> m_clock;
    std::unique_ptr<WebProfile> m_profile;
    ui::WebContentViewFactory m_views;
};

} // namespace velmorant::web
