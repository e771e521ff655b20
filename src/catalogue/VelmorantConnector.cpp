/*
 * Builds the catalogue connector. One DataConnectClient, made from the build's app settings, the
 * fixed connector config and the default settings, is shared by all four query objects.
 */
#include "catalogue/VelmorantConnector.h"

#include "BuildConfig.h"

namespace velmorant {

DataConnectConnectorConfig VelmorantConnector::connectorConfig()
{
    return { QStringLiteral("velmorant"), QStringLiteral("europe-west2"), QStringLiteral("velmorant") };
}

DataConnectSettings VelmorantConnector::defaultSettings()
{
    return { QString::fromUtf8(BuildConfig::catalogueHost), 443, true, 300.0 };
}

// Members initialise in declaration order, and dataConnect is declared first, so every query
// receives the client after it has been moved in.
VelmorantConnector::VelmorantConnector(std::shared_ptr<DataConnectClient> client)
    : dataConnect(std::move(client))
    , getTradeInHashModifierQuery(dataConnect)
    , findOrvSerialsQuery(dataConnect)
    , listOrvVariationsByProductQuery(dataConnect)
    , listOrvProductsByIdsQuery(dataConnect)
{
}

bool VelmorantConnector::redirectToEmulator(const QString &host, int port)
{
    return dataConnect->useEmulator(host, port);
}

std::shared_ptr<VelmorantConnector> VelmorantConnector::make(std::shared_ptr<HttpTransport> transport)
{
    // transport is moved into the new client, and the connector then takes that client as its only
    // dependency.
    auto client = std::make_shared<DataConnectClient>(
        DataConnectApp::fromBuildConfig(), connectorConfig(), defaultSettings(), std::move(transport));
    return std::make_shared<VelmorantConnector>(std::move(client));
}

} // namespace velmorant
