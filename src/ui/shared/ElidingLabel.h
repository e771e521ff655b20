#pragma once

#include <QLabel>

namespace velmorant::ui {

// Plain text wrapped at word boundaries to at most `maximumLines` lines, the last one elided.
// A one-line label may first shrink its font down to `minimumScale` of its size. text() stays the
// whole text, and so does the accessible name.
class ElidingLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidingLabel(int maximumLines, QWidget *parent = nullptr);

    int maximumLines() const { return m_maximumLines; }
    void setMinimumScale(qreal scale);
    // The lines shown at `width`, the last one elided when the text goes on.
    QStringList visibleLines(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The font a one-line label draws in at `width`.
    QFont fittedFont(int width) const;

    int m_maximumLines;
    qreal m_minimumScale = 1.0;
};

} // namespace velmorant::ui
