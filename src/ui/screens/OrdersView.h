#pragma once

#include "service/OrderDetails.h"
#include "ui/screens/OrdersPresentation.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/RowReflow.h"

#include <cstddef>
#include <memory>
#include <vector>

class QBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace velmorant {
class AppStore;
class HttpTransport;
} // namespace velmorant

namespace velmorant::ui {

class DataStateBanner;
class ExternalLinkService;
class GlassPanel;
class OrderItemBlock;
class RemoteImageLoader;

// Two address panels side by side when both fit at their narrowest, else one above the other.
class OrderAddressRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minimumPanelWidth = 280;
    static constexpr int spacing = 18;

    OrderAddressRow(QWidget *billing, QWidget *delivery, QWidget *parent = nullptr);
    bool isWide() const { return m_reflow.isWide(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_layout;
    RowReflow m_reflow;
};

// The orders section: the order the last registration check linked, with its items, summary and
// addresses, or the way to link one. Reads only; its one write is the section request.
class OrdersView : public ScreenScrollView
{
    Q_OBJECT
public:
    static constexpr int summaryWidth = 320;
    // Item blocks built per turn of the event loop: the first ones show at once, the rest follow
    // without holding up the window.
    static constexpr std::size_t itemBlocksPerTurn = 6;

    OrdersView(std::shared_ptr<AppStore> store, std::shared_ptr<const ExternalLinkService> links,
        std::shared_ptr<HttpTransport> transport, QWidget *parent = nullptr);
    ~OrdersView() override;

    void refresh() override;
    const OrdersPresentation &presentation() const { return m_presentation; }
    RemoteImageLoader *imageLoader() const { return m_images; }

private:
    // One address panel: its title, the name and the lines.
    struct AddressPanel
    {
        GlassPanel *panel = nullptr;
        QLabel *name = nullptr;
        QLabel *lines = nullptr;
    };

    QWidget *buildHeader();
    GlassPanel *buildNoOrderPanel();
    GlassPanel *buildItemsPanel();
    GlassPanel *buildSummaryPanel();
    AddressPanel buildAddressPanel(const QString &identifier, const QString &title);
    void showItems(const std::vector<OrderItem> &items);
    void buildNextItemBlocks();
    void showAddress(const AddressPanel &panel, const OrderAddressPresentation &address);

    std::shared_ptr<AppStore> m_store;
    std::shared_ptr<const ExternalLinkService> m_links;
    RemoteImageLoader *m_images;
    OrdersPresentation m_presentation;

    DataStateBanner *m_banner = nullptr;
    GlassPanel *m_noOrderPanel = nullptr;
    QWidget *m_orderRow = nullptr;
    QVBoxLayout *m_itemsColumn = nullptr;
    QVBoxLayout *m_blocksColumn = nullptr;
    QLabel *m_moreItems = nullptr;
    QTimer *m_blockBuilder = nullptr;
    std::vector<OrderItem> m_shownItems;
    std::vector<OrderItemBlock *> m_itemBlocks;
    std::vector<QWidget *> m_itemBatches;
    std::vector<QLabel *> m_summaryValues;
    SymbolTextLabel *m_paymentMethodRow = nullptr;
    QLabel *m_paymentDate = nullptr;
    OrderAddressRow *m_addresses = nullptr;
    AddressPanel m_billing;
    AddressPanel m_delivery;
};

} // namespace velmorant::ui
