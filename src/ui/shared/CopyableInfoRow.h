#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class QToolButton;

namespace velmorant {
class Pasteboard;
}

namespace velmorant::ui {

// A label, its value shown unchanged, and a button that copies the value; the button is
// disabled for a blank value and for exactly "Unknown" or "None".
class CopyableInfoRow : public QWidget
{
    Q_OBJECT
public:
    CopyableInfoRow(Pasteboard &pasteboard, const QString &label, const QString &value,
        std::optional<int> labelWidth = std::nullopt, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;
    QToolButton *copyButton() const { return m_copy; }

private:
    Pasteboard &m_pasteboard;
    QLabel *m_label;
    QLabel *m_value;
    QToolButton *m_copy;
};

} // namespace velmorant::ui
