#pragma once

#include "webview/WebEngineModule.h"

#include <QPointer>
#include <QWebEngineView>

namespace velmorant::web {

class LiveChatPage;
class WebProfile;

// The live-chat and policy page on the engine: every permission, protocol handler, full-screen,
// file-system and client-certificate request is refused, and so is any certificate error; each
// navigation and new window is asked of the events, with none refused. Mouse and key presses on
// the page are reported. The context menu keeps editing, back, forward and reload only. A wheel the
// page does not use (nothing to scroll, or no page) scrolls what the view stands in.
class LiveChatEngineView : public QWebEngineView, public WebEngineView
{
public:
    LiveChatEngineView(WebProfile &profile, QWidget *parent);

    QWidget *widget() override { return this; }
    void setEvents(WebPageEvents *events) override;
    void setBackgroundColour(const QColor &colour) override;
    void load(const QUrl &url) override;
    void stop() override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<LiveChatPage> m_page; // deleted by the profile when it goes first
};

} // namespace velmorant::web
