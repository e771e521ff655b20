#pragma once

#include "ui/shared/GlassPanel.h"
#include "ui/shared/RowReflow.h"

#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QSpacerItem;

namespace velmorant::ui {

// The offer of a service plan: a blue-tinted card with a message and a "Start Service Plan"
// button beside it when the row fits, under it otherwise. The button runs the owner's action.
class ServicePlanCTABanner : public GlassPanel
{
    Q_OBJECT
public:
    explicit ServicePlanCTABanner(std::function<void()> action, QWidget *parent = nullptr);

    bool isWide() const { return m_reflow.isWide(); }
    QPushButton *button() const { return m_button; }
    // The content width the wide row needs: the unwrapped message, the spacer and the button.
    int wideRowWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void()> m_action;
    QWidget *m_row;
    QBoxLayout *m_rowLayout;
    QSpacerItem *m_spacer;
    QWidget *m_messageBlock;
    QLabel *m_title;
    QLabel *m_detail;
    QPushButton *m_button;
    RowReflow m_reflow;
};

} // namespace velmorant::ui
