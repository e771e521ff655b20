#pragma once

#include <QAbstractButton>

namespace velmorant::ui {

// An on/off switch drawn as a capsule with a knob; checked is on.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override { return { 38, 22 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace velmorant::ui
