#pragma once

#include "tradein/TradeInSpecificationSnapshot.h"
#include "ui/shared/SellChoicePresentation.h"

#include <QAbstractButton>
#include <QFrame>

class QLabel;
class QPainter;

namespace velmorant::ui {

// Draws the shared tile frame over `rect`; an interactive one is lighter under the pointer and
// darker while pressed.
void paintSellChoiceTile(QPainter &painter, const QRectF &rect, const QPalette &palette,
    const SellChoiceTileStyle &style, bool hovered = false, bool pressed = false);

// One detected specification option, locked: its name with a lock, "Detected locally" for an option
// this computer added itself; the accent when it is this computer's option.
class LockedSpecificationTile : public QFrame
{
    Q_OBJECT
public:
    static constexpr int minimumTileHeight = 54;

    explicit LockedSpecificationTile(const LockedSpecificationOption &option, QWidget *parent = nullptr);

    void setOption(const LockedSpecificationOption &option);
    const LockedSpecificationOption &option() const { return m_option; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    LockedSpecificationOption m_option;
    QLabel *m_name;
    QLabel *m_lock;
    QLabel *m_detected;
};

// A pickable answer: a title over a wrapped detail. A click only asks (clicked()); it shows as
// selected (checked) once the caller says so, and a click on the selected tile asks again.
class SellSelectionTile : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int minimumTileHeight = 142;

    SellSelectionTile(const QString &title, const QString &detail, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setDetail(const QString &detail);
    QString detail() const;
    void setSelected(bool selected);
    bool isSelected() const { return isChecked(); }

protected:
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QLabel *m_title;
    QLabel *m_detail;
};

// A battery grade this computer decided: title with a lock over the detail; the saved grade in
// the accent, the other faded.
class LockedBatteryTile : public QFrame
{
    Q_OBJECT
public:
    static constexpr int minimumTileHeight = 110;

    LockedBatteryTile(const QString &title, const QString &detail, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString title() const;
    QString detail() const;
    SellChoiceLook look() const { return lockedBatteryTileLook(m_selected); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    bool m_selected = false;
    QLabel *m_title;
    QLabel *m_lock;
    QLabel *m_detail;
};

} // namespace velmorant::ui
