#pragma once

#include "ui/shared/RowReflow.h"

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace velmorant {
class Pasteboard;
}

namespace velmorant::ui {

// A label, its value shown unchanged, and a button that copies the value; the button is
// disabled for a blank value and for exactly "Unknown" or "None". Where the value's longest word
// does not fit beside the label, the label goes above the value and its button.
class CopyableInfoRow : public QWidget
{
    Q_OBJECT
public:
    CopyableInfoRow(Pasteboard &pasteboard, const QString &label, const QString &value,
        std::optional<int> labelWidth = std::nullopt, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;
    QToolButton *copyButton() const { return m_copy; }
    // Whether the label sits beside the value.
    bool isWide() const { return m_reflow.isWide(); }
    // The width the row needs with the label beside the value, the value's longest word whole.
    int besideWidth() const;
    // Keeps the label above the value even where both would fit side by side, so that the rows of
    // one panel stay alike.
    void setLabelAbove(bool above);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The label beside the value or above it, for the present value at `width`.
    void arrange(int width);

    Pasteboard &m_pasteboard;
    QLabel *m_label;
    QLabel *m_value;
    QToolButton *m_copy;
    RowReflow m_reflow;
    bool m_labelAbove = false;
};

} // namespace velmorant::ui
