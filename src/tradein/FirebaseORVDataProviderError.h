/*
 * The error raised when a catalogue query answers without data. It records the operation name, and
 * two such errors compare equal when their operation names match.
 */
#pragma once

#include "platform/Error.h"

namespace velmorant {

// The catalogue answered a query without its data part.
class FirebaseORVDataProviderError : public Error
{
public:
    static FirebaseORVDataProviderError missingData(QString operation)
    {
        return FirebaseORVDataProviderError(std::move(operation));
    }

    const QString &operation() const { return m_operation; }
    bool operator==(const FirebaseORVDataProviderError &other) const { return m_operation == other.m_operation; }

private:
    // The constructor is private, so missingData is the only way to create one; the message embeds
    // the operation name.
    explicit FirebaseORVDataProviderError(QString operation)
        : Error(QStringLiteral("Firebase SQL Connect returned no data for %1. Check that the connector operations are "
                               "deployed.")
                    .arg(operation))
        , m_operation(std::move(operation))
    {
    }

    QString m_operation;
};

} // namespace velmorant
