#pragma once

#include <QAbstractButton>
#include <QPointer>

namespace velmorant::ui {

// An on/off switch drawn as a capsule with a knob; checked is on.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return { 38, 22 }; }

    // The text naming the switch: enabled and disabled with it, so a locked switch's name looks
    // unavailable too.
    void setLabel(QWidget *label);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QPointer<QWidget> m_label;
};

} // namespace velmorant::ui
