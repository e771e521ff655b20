#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWebEngineProfile;
class QWebEnginePage;

namespace velmorant::web {

// The one persistent browsing profile "Velmorant" of the process: cookies and storage kept in the
// app's data folder, cache in the user's cache folder; downloads refused. Deletes the pages still
// alive before the profile itself.
class WebProfile : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *name = "Velmorant";

    WebProfile(const QString &storageFolder, const QString &cacheFolder, QObject *parent = nullptr);
    ~WebProfile() override;

    // <data folder>/WebEngine and <cache folder>/com.pennavorthltd.Velmorant/WebEngine, made 0700.
    static std::unique_ptr<WebProfile> createDefault();

    QWebEngineProfile *profile() const { return m_profile; }
    // Pages made on this profile; each is deleted before the profile if still alive then.
    void adopt(QWebEnginePage *page);

private:
    QWebEngineProfile *m_profile;
    QList<QPointer<QWebEnginePage>> m_pages;
};

} // namespace velmorant::web
