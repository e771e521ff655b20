#pragma once

#include "core/JsonCoding.h"
#include "platform/DataConnectClient.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace velmorant {

// What a query execution hands back: the decoded data (absent when the service sent none)
// and whether it came from the service or the client's cache.
template <typename Data> struct OperationResult
{
    std::optional<Data> data;
    DataConnectSource source = DataConnectSource::server;
};

// One query with its variables, ready to run against a client.
template <typename Data, typename Variables> class QueryRef
{
public:
    QueryRef(std::shared_ptr<DataConnectClient> client, QString operationName, Variables variables)
        : m_client(std::move(client))
        , m_operationName(std::move(operationName))
        , m_variables(std::move(variables))
    {
    }

    const QString &operationName() const { return m_operationName; }
    const Variables &variables() const { return m_variables; }

    // Failures of the client, and rows that fail to decode (DecodingError), reach the caller unchanged.
    QCoro::Task<OperationResult<Data>> execute(DataConnectFetchPolicy fetchPolicy) const
    {
        return run(*this, fetchPolicy);
    }

private:
    static QCoro::Task<OperationResult<Data>> run(QueryRef ref, DataConnectFetchPolicy fetchPolicy)
    {
        const QJsonObject variables = encodeJsonValue(ref.m_variables).toObject();
        const DataConnectResult result
            = co_await ref.m_client->executeQuery(ref.m_operationName, variables, fetchPolicy);
        OperationResult<Data> decoded;
        decoded.source = result.source;
        if (result.data)
            decoded.data = decodeJsonValue<Data>(*result.data);
        co_return decoded;
    }

    std::shared_ptr<DataConnectClient> m_client;
    QString m_operationName;
    Variables m_variables;
};

} // namespace velmorant
