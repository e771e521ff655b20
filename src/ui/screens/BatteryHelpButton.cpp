/*
 * Implements a question-mark tool button that shows fixed-width help text in a Qt::Popup frame
 * below itself. The popup and its label are built once in the constructor as children of the
 * button, and every click runs toggle. toggle either hides a visible popup or sizes, places and
 * shows it. HelpPopup makes a press on the button that closes the popup end there, so toggle does
 * not reopen it.
 */
#include "ui/screens/BatteryHelpButton.h"

#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/Typography.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace velmorant::ui {

namespace {

// Closes on a press outside itself, as a popup does; a press on its own button is not passed on,
// so that press closes it without opening it again.
class HelpPopup : public QFrame
{
public:
    HelpPopup(QWidget *button)
        : QFrame(button, Qt::Popup)
        , m_button(button)
    {
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        const QRect buttonArea(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
        // The attribute is set anew on every press and is true only when the press lands on the
        // button. Presses anywhere else close the popup and still reach whatever lies under them.
        setAttribute(Qt::WA_NoMouseReplay, buttonArea.contains(event->globalPosition().toPoint()));
        QFrame::mousePressEvent(event);
    }

private:
    QWidget *m_button;
};

} // namespace

BatteryHelpButton::BatteryHelpButton(const QString &text, const QString &accessibilityLabel, QWidget *parent)
    : QToolButton(parent)
    , m_popup(new HelpPopup(this))
    , m_text(new QLabel(text, m_popup))
{
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    SymbolCatalog::apply(this, QStringLiteral("questionmark.circle"), QPalette::PlaceholderText);
    setAccessibleName(accessibilityLabel);
    // An empty tooltip means hovering shows nothing; the help text appears only in the popup.
    setToolTip(QString());

    m_popup->setObjectName(QStringLiteral("BatteryHelpPopover"));
    m_popup->setFrameShape(QFrame::StyledPanel);
    Typography::setFont(m_text, TextStyle::callout);
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    Typography::setFixedWidth(m_text, textWidth);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(m_text);
    // With SetFixedSize, the frame takes its layout's size: the label's fixed width plus padding
    // on each side.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(this, &QToolButton::clicked, this, &BatteryHelpButton::toggle);
}

bool BatteryHelpButton::isPresented() const
{
    return m_popup->isVisible();
}

void BatteryHelpButton::toggle()
{
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    // Sizing before reading the popup's width makes the centring use its current size.
    m_popup->adjustSize();
    // Centres the popup under the button with its top at the button's bottom edge. For example, a
    // 20-wide button and a 308-wide popup give a local x of 10 - 154 = -144.
    QPoint origin = mapToGlobal(QPoint(width() / 2 - m_popup->width() / 2, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Only x is kept on screen. With an area from 0 to 1919 and a 308-wide popup, x is clamped
        // into 0..1611. When the popup is wider than the area, std::max keeps the upper bound from
        // falling below the lower one.
        origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - m_popup->width())));
    }
    m_popup->move(origin);
    m_popup->show();
}

} // namespace velmorant::ui
