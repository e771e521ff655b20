#pragma once

#include "webview/WebEngineModule.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWebEngineProfile;
class QWebEnginePage;

namespace velmorant::web {

// The one persistent browsing profile "Velmorant" of the process: cookies and storage kept in the
// storage folder, cache in the cache folder; downloads refused; a failed load shows no error page
// of the engine's. Its views are LiveChatEngineViews, drawn in software. Deletes the pages still
// alive before the profile itself.
class WebProfile : public QObject, public WebEngine
{
    Q_OBJECT
public:
    static constexpr const char *name = "Velmorant";

    // The folders exist already (webEngineSettings makes them).
    explicit WebProfile(const WebEngineSettings &settings, QObject *parent = nullptr);
    ~WebProfile() override;

    WebEngineView *makeView(QWidget *parent) override;

    QWebEngineProfile *profile() const { return m_profile; }
    // Pages made on this profile; each is deleted before the profile if still alive then.
    void adopt(QWebEnginePage *page);

private:
    QWebEngineProfile *m_profile;
    QList<QPointer<QWebEnginePage>> m_pages;
};

} // namespace velmorant::web
