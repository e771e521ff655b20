/*
 * Builds the what() text once, at construction: the description followed by the path, or "(root)"
 * when the path is empty, stored as UTF-8.
 */
#include "core/DecodingError.h"

namespace velmorant {

DecodingError::DecodingError(Kind kind, QString description, QString path)
    : m_kind(kind)
    , m_description(std::move(description))
    , m_path(std::move(path))
{
    const QString where = m_path.isEmpty() ? QStringLiteral("(root)") : m_path;
    m_what = (m_description + QStringLiteral(" [at ") + where + QStringLiteral("]")).toUtf8();
}

} // namespace velmorant
