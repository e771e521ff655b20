#pragma once

#include "ui/screens/OrdersPresentation.h"
#include "ui/shared/RowReflow.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <vector>

class QBoxLayout;
class QLabel;

namespace velmorant::ui {

class AdaptiveGridLayout;
class RemoteImageLoader;

// An item's picture in a 116 × 92 rounded box, fitted 10 in from its edges; a computer symbol
// while it loads, when it cannot be had and when the item has none.
class OrderPictureBox : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize boxSize { 116, 92 };
    static constexpr int inset = 10;
    // Decoded at twice the space it is drawn in, for high-density screens.
    static constexpr QSize decodeSize { 2 * (116 - 2 * inset), 2 * (92 - 2 * inset) };

    OrderPictureBox(RemoteImageLoader *loader, const std::optional<QUrl> &url, QWidget *parent = nullptr);

    bool showsPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void pictureLoaded(const QUrl &url);

    QPointer<RemoteImageLoader> m_loader;
    std::optional<QUrl> m_url;
    QImage m_picture;
};

// The picture beside the name and specification when the width allows, else above them.
class OrderItemCard : public QWidget
{
    Q_OBJECT
public:
    // The picture, its spacing and two specification columns with theirs.
    static constexpr int wideWidth = 116 + 18 + 150 * 2 + 18;

    OrderItemCard(QWidget *picture, QWidget *details, QWidget *parent = nullptr);
    bool isWide() const { return m_reflow.isWide(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QBoxLayout *m_layout;
    QWidget *m_picture;
    RowReflow m_reflow;
};

// One ordered item: picture, name and specification, then its prices and its device details.
// Built for one item; setContent changes the texts in place.
class OrderItemBlock : public QWidget
{
    Q_OBJECT
public:
    OrderItemBlock(const OrderItemPresentation &item, RemoteImageLoader *loader, QWidget *parent = nullptr);

    void setContent(const OrderItemPresentation &item);
    OrderPictureBox *picture() const { return m_picture; }
    OrderItemCard *card() const { return m_card; }

private:
    QWidget *buildGrid(const std::vector<OrderCell> &cells, int minimumColumnWidth, int rowSpacing,
        std::vector<QLabel *> &values, const QString &identifier);

    OrderPictureBox *m_picture;
    OrderItemCard *m_card = nullptr;
    QLabel *m_name = nullptr;
    std::vector<QLabel *> m_specificationValues;
    std::vector<QLabel *> m_priceValues;
    std::vector<QLabel *> m_deviceValues;
};

// A thin rule between blocks.
QWidget *orderDivider(QWidget *parent);

} // namespace velmorant::ui
