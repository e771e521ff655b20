#pragma once

#include <QColor>
#include <QFrame>

#include <optional>

class QPainter;
class QVBoxLayout;

namespace velmorant::ui {

// Regular glass in a rounded rectangle: the base colour at 0.8, the tint at 0.08 over it and a
// faint outline.
void paintGlass(QPainter &painter, const QRectF &rect, const QPalette &palette, qreal radius,
    const std::optional<QColor> &tint = std::nullopt);

// A card: its content 18 points in from a rounded glass rectangle (radius 24), optionally tinted.
class GlassPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int defaultPadding = 18;
    static constexpr qreal defaultRadius = 24;

    explicit GlassPanel(QWidget *parent = nullptr);

    // A card of another shape (the tray panel's: 16 and 20).
    void setShape(int padding, qreal radius);
    qreal radius() const { return m_radius; }
    // Draws the glass this far in from the panel's edges, the content `padding` in from the glass.
    void setInset(int inset);
    int inset() const { return m_inset; }

    // Replaces the content; the panel takes ownership.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    void setTint(std::optional<QColor> tint);
    const std::optional<QColor> &tint() const { return m_tint; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyMargins();

    QVBoxLayout *m_layout;
    QWidget *m_content = nullptr;
    std::optional<QColor> m_tint;
    qreal m_radius = defaultRadius;
    int m_padding = defaultPadding;
    int m_inset = 0;
};

// A summary panel beside a screen's main column (the questionnaire's, the trade-in screen's):
// glass `summaryInset` in from the panel's edges, filled by a scroll area `columnWidth` wide, named
// `scrollName`, in which `page` scrolls vertically, drawn on the glass. The scroll area is the
// panel's content; the panel is `columnWidth + 2 * summaryInset` wide in its slot. Both widths are
// at the reference font and grow with the desktop's.
constexpr int summaryInset = 8;
GlassPanel *summaryGlassPanel(QWidget *page, int columnWidth, const QString &scrollName, QWidget *parent = nullptr);

} // namespace velmorant::ui
