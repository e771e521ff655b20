/*
 * Builds addresses under the service's base URL and the text that request signing covers.
 * makeServiceURL appends a relative path and a query built by encodedQuery; signingPath reads the
 * path and query back in fully encoded form.
 */
#include "service/ServiceURL.h"

#include "BuildConfig.h"

namespace velmorant {

QUrl appWebBaseURL()
{
    // Parsed once, on the first call, and shared by every later call.
    static const QUrl url(QString::fromUtf8(BuildConfig::apiBaseUrl), QUrl::StrictMode);
    return url;
}

QByteArray encodedQuery(const std::vector<QueryItem> &items)
{
    QByteArray query;
    for (const QueryItem &item : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(item.name);
        if (item.value)
            query += '=' + QUrl::toPercentEncoding(*item.value);
    }
    return query;
}

QUrl makeServiceURL(const QUrl &baseURL, const QString &path, const std::vector<QueryItem> &queryItems)
{
    QUrl url = baseURL;
    QString basePath = baseURL.path();
    // Base path "/api" and path "v1/x" give "/api/v1/x"; an empty base path gives "/v1/x".
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    url.setPath(basePath + path);
    if (queryItems.empty())
        return url;
    QUrl withQuery = url;
    withQuery.setQuery(QString::fromLatin1(encodedQuery(queryItems)), QUrl::StrictMode);
    // When strict parsing rejects the query, the URL is returned without any query.
    return withQuery.isValid() ? withQuery : url;
}

QString signingPath(const QUrl &url)
{
    QString path = url.path(QUrl::FullyEncoded);
    const QString query = url.query(QUrl::FullyEncoded);
    if (!query.isEmpty())
        path += QLatin1Char('?') + query;
    return path;
}

} // namespace velmorant
