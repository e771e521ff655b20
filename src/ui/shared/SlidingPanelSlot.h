#pragma once

#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace velmorant::ui {

// The place of a side panel at a row's trailing edge. Shown, it opens from nothing to the
// panel's width while the panel, held at its full width from the slot's leading edge, fades in:
// the panel slides in from the trailing edge while fading in. Hidden, it leaves the same way and
// the slot hides once closed. The row's other parts widen or narrow with it.
class SlidingPanelSlot : public QWidget
{
    Q_OBJECT
public:
    static constexpr int durationMs = 250;

    // Takes `panel`, which keeps `panelWidth` (at the reference font, grown with the desktop's);
    // the slot starts closed and hidden.
    SlidingPanelSlot(QWidget *panel, int panelWidth, QWidget *parent = nullptr);

    // Opens or closes, sliding unless `animated` is false.
    void setPresented(bool presented, bool animated = true);
    bool isPresented() const { return m_presented; }
    QWidget *panel() const { return m_panel; }
    // How opaque the panel is drawn: 0 closed, 1 open, in between while it moves.
    qreal panelOpacity() const;
    QVariantAnimation *animation() const { return m_animation; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setOpenWidth(int width);

    QWidget *m_panel;
    int m_panelWidth = 0;
    bool m_presented = false;
    QGraphicsOpacityEffect *m_fade;
    QVariantAnimation *m_animation;
};

} // namespace velmorant::ui
