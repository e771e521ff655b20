#pragma once

#include <QColor>
#include <QFrame>

#include <optional>

class QVBoxLayout;

namespace velmorant::ui {

// A card: its content 18 points in from a rounded glass rectangle (radius 24), optionally tinted.
class GlassPanel : public QFrame
{
    Q_OBJECT
public:
    explicit GlassPanel(QWidget *parent = nullptr);

    // Replaces the content; the panel takes ownership.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    void setTint(std::optional<QColor> tint);
    const std::optional<QColor> &tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    std::optional<QColor> m_tint;
};

} // namespace velmorant::ui
