#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace velmorant {

// Why a record could not be decoded: a description (some are exact texts callers
// compare) kept apart from the coding path where it happened.
class DecodingError : public std::exception
{
public:
    enum class Kind { typeMismatch, keyNotFound, valueNotFound, dataCorrupted };

    DecodingError(Kind kind, QString description, QString path = {});

    Kind kind() const { return m_kind; }
    const QString &description() const { return m_description; }
    const QString &path() const { return m_path; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_description;
    QString m_path;
    QByteArray m_what;
};

} // namespace velmorant
