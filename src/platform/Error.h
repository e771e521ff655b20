#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace velmorant {

// Base of the typed errors our services throw: carries the sentence a person may read.
class Error : public std::exception
{
public:
    explicit Error(QString description)
        : m_description(std::move(description))
        , m_utf8(m_description.toUtf8())
    {
    }

    const QString &localizedDescription() const { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_description;
    QByteArray m_utf8;
};

} // namespace velmorant
