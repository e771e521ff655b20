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

    // Sends the queries to a local emulator (loopback hosts, builds with test hooks only).
    bool redirectToEmulator(const QString &host, int port);

    const std::shared_ptr<DataConnectClient> dataConnect;
    const GetTradeInHashModifierQuery getTradeInHashModifierQuery;
    const FindOrvSerialsQuery findOrvSerialsQuery;
    const ListOrvVariationsByProductQuery listOrvVariationsByProductQuery;
    const ListOrvProductsByIdsQuery listOrvProductsByIdsQuery;
};

// The process's one connector, made on first use over the shared transport (main thread only).
std::shared_ptr<VelmorantConnector> sharedConnector();

} // namespace velmorant
