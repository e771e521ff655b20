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

static std::shared_ptr<VelmorantConnector> makeSharedConnector()
{
    auto client = std::make_shared<DataConnectClient>(DataConnectApp::fromBuildConfig(),
        VelmorantConnector::connectorConfig(), VelmorantConnector::defaultSettings(), HttpTransport::shared());
    return std::make_shared<VelmorantConnector>(std::move(client));
}

std::shared_ptr<VelmorantConnector> sharedConnector()
{
    static const std::shared_ptr<VelmorantConnector> connector = makeSharedConnector();
    return connector;
}

} // namespace velmorant
