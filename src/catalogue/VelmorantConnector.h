#pragma once

#include "catalogue/FindOrvSerialsQuery.h"
#include "catalogue/GetTradeInHashModifierQuery.h"
#include "catalogue/ListOrvProductsByIdsQuery.h"
#include "catalogue/ListOrvVariationsByProductQuery.h"
#include "platform/DataConnectClient.h"

#include <memory>

namespace velmorant {

// The trade-in catalogue's connector: four read-only queries over one hosted-database client.
class VelmorantConnector
{
public:
    static DataConnectConnectorConfig connectorConfig();
    // Service address from the build, port 443, TLS, results cached in memory for 300 s.
    static DataConnectSettings defaultSettings();

    explicit VelmorantConnector(std::shared_ptr<DataConnectClient> client);
    // The catalogue of this build (project and key from the build settings) over `transport`.
    static std::shared_ptr<VelmorantConnector> make(std::shared_ptr<HttpTransport> transport);

    // Sends the queries to a local emulator (loopback hosts, builds with test hooks only).
    bool redirectToEmulator(const QString &host, int port);

    const std::shared_ptr<DataConnectClient> dataConnect;
    const GetTradeInHashModifierQuery getTradeInHashModifierQuery;
    const FindOrvSerialsQuery findOrvSerialsQuery;
    const ListOrvVariationsByProductQuery listOrvVariationsByProductQuery;
    const ListOrvProductsByIdsQuery listOrvProductsByIdsQuery;
};

} // namespace velmorant
