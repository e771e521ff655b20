#pragma once

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace velmorant {

// The base address of the maker's service API, from the build (an https origin, checked when
// configuring).
QUrl appWebBaseURL();

// One query item; an item without a value is written as the bare name.
struct QueryItem
{
    QString name;
    std::optional<QString> value;
};

// The query text with every byte of each name and value outside RFC 3986's unreserved set
// percent-encoded ("+" → "%2B"), items joined by "&".
QByteArray encodedQuery(const std::vector<QueryItem> &items);

// The base address with `path` (no leading "/") appended as a path component and the query
// items in order; the plain address when a query cannot be formed.
QUrl makeServiceURL(const QUrl &baseURL, const QString &path, const std::vector<QueryItem> &queryItems = {});

// The path a signed GET signs: the URL's path, then "?" and the query exactly as the URL holds
// it when there is a non-empty one.
QString signingPath(const QUrl &url);

} // namespace velmorant
