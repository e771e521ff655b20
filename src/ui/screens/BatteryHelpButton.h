#pragma once

#include <QToolButton>

class QFrame;
class QLabel;

namespace velmorant::ui {

// A question-mark button beside a figure or a card title; pressing it opens or closes a popup
// below it with a short explanation.
class BatteryHelpButton : public QToolButton
{
    Q_OBJECT
public:
    static constexpr int textWidth = 280;
    static constexpr int padding = 14;

    BatteryHelpButton(const QString &text, const QString &accessibilityLabel, QWidget *parent = nullptr);

    bool isPresented() const;
    QFrame *popup() const { return m_popup; }

private:
    void toggle();

    QFrame *m_popup;
    QLabel *m_text;
};

} // namespace velmorant::ui
