#pragma once

#include "ui/screens/ScreenTexts.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/CoalescedCall.h"
#include "ui/shared/Typography.h"

#include <QAbstractButton>
#include <QColor>
#include <QScrollArea>

#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace velmorant::ui {

class GlassPanel;
class StateMessage;

// The frame a dashboard screen scrolls in: a vertical stack 28 in from every edge, at most 1040
// wide with its padding, kept at the leading edge. objectName is the screen's identifier.
class ScreenScrollView : public QScrollArea
{
    Q_OBJECT
public:
    // At the reference body font; it grows with the desktop's font.
    static constexpr int maximumContentWidth = 1040;
    static constexpr int padding = 28;

    explicit ScreenScrollView(const QString &identifier, QWidget *parent = nullptr);

    QVBoxLayout *stack() const { return m_stack; }
    QWidget *content() const { return m_content; }

    // Presents the stores as they are now.
    virtual void refresh() = 0;

protected:
    // Change signals gather here into one refresh() per event-loop pass.
    void scheduleRefresh();

private:
    QWidget *m_content;
    QVBoxLayout *m_stack;
    CoalescedCall m_refreshCall { this, [this] { refresh(); } };
};

// A grid of message blocks built once, as many as there can be messages; shows the given ones in
// order and hides itself when there are none. Each block's objectName is `identifier`.
class MessageGrid : public QWidget
{
    Q_OBJECT
public:
    MessageGrid(int capacity, int minimumColumnWidth, const QString &identifier, QWidget *parent = nullptr);

    void setMessages(const std::vector<MessageText> &messages);

private:
    std::vector<StateMessage *> m_messages;
};

// A glass card that is also a button. While clickable it takes focus, and a click, Space or Enter
// on the card itself presses it; buttons inside keep to their own actions.
class CardButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CardButton(QWidget *parent = nullptr);

    // The card's content: a stack with the given spacing, exactly `height` high (at the reference
    // font, grown with the desktop's), packed at the top.
    QVBoxLayout *stack() const { return m_stack; }
    void setContentHeight(int height);
    // Content at least `height` high (grown with the font) that grows with what it holds.
    void setMinimumContentHeight(int height);
    void setClickable(bool clickable);
    bool isClickable() const { return m_clickable; }
    // Space between the card's edge and its content on every side (18 by default).
    void setPadding(int padding);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool hitButton(const QPoint &position) const override;

private:
    QWidget *m_content;
    QVBoxLayout *m_stack;
    bool m_clickable = true;
};

// A text beside its symbol, as one label; the symbol in the text's colour.
class SymbolTextLabel : public QWidget
{
    Q_OBJECT
public:
    SymbolTextLabel(const QString &text, const QString &symbol, TextStyle style, QFont::Weight weight = QFont::Normal,
        QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setSymbol(const QString &symbol);
    QString symbolName() const { return m_symbol; }
    // The text in this colour, the symbol with it; a colour that would not stand out from the
    // window or a card is darkened (or lightened on a dark palette) until it does.
    void setColour(const QColor &colour);
    QLabel *textLabel() const { return m_text; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QColor shownColour() const;
    void applyColour();
    void applySymbol();

    QString m_symbol;
    QColor m_colour; // as asked for; invalid: the inherited text colour
    QLabel *m_icon;
    QLabel *m_text;
};

namespace ScreenWidgets {

// The symbol drawn `size` pixels high in a label of `frameWidth`, centred; "symbolName" set.
QLabel *symbolLabel(const QString &symbol, int size, int frameWidth, const QColor &colour, QWidget *parent);
void setSymbol(QLabel *label, const QString &symbol, int size, const QColor &colour);
// A vertical layout on `widget` without margins.
QVBoxLayout *column(QWidget *widget, int spacing);
// A margin-free column packed at the top of `widget`, each text as high as its lines.
QVBoxLayout *packedColumn(QWidget *widget, int spacing);
// A panel's content: a new widget with a margin-free column, packed at the top with Qt::AlignTop
// (the column always spans the panel's width).
QVBoxLayout *panelColumn(GlassPanel *panel, int spacing, Qt::Alignment alignment = {});

} // namespace ScreenWidgets

} // namespace velmorant::ui
