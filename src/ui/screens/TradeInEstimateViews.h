#pragma once

#include "ui/screens/TradeInPresentation.h"
#include "ui/shared/GlassPanel.h"
#include "ui/shared/RowReflow.h"

#include <QTimeZone>

class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;
class QSpacerItem;

namespace velmorant::ui {

class FreshnessText;

// The quote: the two figures and the status line, the estimate's age with "Refresh", and "Start
// Trade-in". One row when it fits the width, else one column; the same widgets move between them.
// In the column the two figures stay side by side while both fit, else one goes under the other.
class TradeInEstimatePanel : public GlassPanel
{
    Q_OBJECT
public:
    explicit TradeInEstimatePanel(QWidget *parent = nullptr);

    void setPresentation(const TradeInEstimatePresentation &estimate, Date now, const QTimeZone &zone);
    bool isWide() const { return m_reflow.isWide(); }
    // Whether "Cash" and "Store Credit" sit side by side.
    bool areFiguresSideBySide() const { return m_figuresReflow.isWide(); }
    QPushButton *startButton() const { return m_start; }
    // The content width the row needs: every part at its unwrapped width, with the spacings.
    int wideRowWidth() const;

signals:
    void refreshClicked();
    void startClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Chooses both arrangements for a content row `rowWidth` wide.
    void arrange(int rowWidth);
    void keepStatusOnOneLine();
    // The width the two figures need side by side, unwrapped.
    int figuresRowWidth() const;

    QBoxLayout *m_layout;
    QWidget *m_valueBlock;
    QWidget *m_heading;
    QWidget *m_cashFigure;
    QWidget *m_creditFigure;
    QLabel *m_cash;
    QLabel *m_credit;
    QLabel *m_status;
    QFrame *m_divider;
    QWidget *m_freshnessBlock;
    FreshnessText *m_freshness;
    QPushButton *m_refresh;
    QSpacerItem *m_spacer;
    QPushButton *m_start;
    RowReflow m_reflow;
    RowReflow m_figuresReflow;
};

// Stands in for the quote when none can be made: why, what to check, and three ways on. The
// buttons sit in a row when they fit, else stacked at full width.
class InstantQuoteUnavailableBanner : public GlassPanel
{
    Q_OBJECT
public:
    explicit InstantQuoteUnavailableBanner(QWidget *parent = nullptr);

    // Disables "Review Condition" while a review is being prepared.
    void setReviewingCondition(bool reviewing);
    bool isWide() const { return m_reflow.isWide(); }
    QPushButton *recycleButton() const { return m_recycle; }
    int wideRowWidth() const;

signals:
    void refreshClicked();
    void reviewConditionClicked();
    void recycleDeviceClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setWide(bool wide);

    QBoxLayout *m_buttons;
    QPushButton *m_refresh;
    QPushButton *m_review;
    QPushButton *m_recycle;
    RowReflow m_reflow;
};

} // namespace velmorant::ui
