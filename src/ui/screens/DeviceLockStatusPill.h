#pragma once

#include "ui/screens/TradeInPresentation.h"
#include "ui/shared/Colours.h"

#include <QWidget>

class QLabel;

namespace velmorant::ui {

// A lock's verdict as a capsule: caption text and symbol in the verdict's colour, on that colour
// at 0.13 with an outline at 0.25. The text is also its accessible description.
class DeviceLockStatusPill : public QWidget
{
    Q_OBJECT
public:
    explicit DeviceLockStatusPill(QWidget *parent = nullptr);

    void setPresentation(const DeviceLockPillPresentation &pill);
    QString text() const;
    QString symbolName() const { return m_symbol; }
    Tint tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    QString m_symbol;
    Tint m_tint = Tint::secondary;
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace velmorant::ui
