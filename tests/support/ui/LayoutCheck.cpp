/*
 * Inspects a widget tree and reports layout faults as readable strings. Starting from
 * layoutFaults, every widget visible under the root has the children placed by its layout checked
 * for overlaps. A widget that shows text is then checked to see whether the text fits its own
 * rectangle, and only if it does, whether an ancestor up to the root or the nearest scroll
 * viewport cuts it off. Each fault names the widget by the slash path from widgetPath, so a
 * failure message points at the widget.
 */
#include "support/ui/LayoutCheck.h"

#include "ui/shared/ElidingLabel.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QToolButton>

namespace velmorant::test {

namespace {

// Whitespace runs collapse, and long text is cut to 89 characters plus an ellipsis: a
// 120-character text shows as 90 characters.
QString quoted(const QString &text)
{
    QString shown = text.simplified();
    if (shown.size() > 90)
        shown = shown.left(89) + QChar(0x2026);
    return QLatin1Char('"') + shown + QLatin1Char('"');
}

QString sizeText(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The text a widget shows, or nothing for a widget this check does not read.
QString shownText(const QWidget &widget)
{
    // Labels, then any abstract button, then combo boxes; other widgets give empty text, and
    // layoutFaults then skips their text checks.
    if (const auto *label = qobject_cast<const QLabel *>(&widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&widget))
        return button->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget))
        return combo->currentText();
    return {};
}

// The room a push button's label is drawn in, and what its text and icon need.
std::pair<int, int> pushButtonRoom(const QPushButton &button)
{
    // The option is filled as the button paints it, so the style returns the content rectangle it
    // really draws in; the result is (room, needed).
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    option.features = button.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
    const QRect contents = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
    // With mnemonics shown, "&" is not measured as a character; an icon adds its width plus a 4 px
    // gap, so 80 px of text with a 16 px icon needs 100.
    int needed = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    if (!button.icon().isNull())
        needed += button.iconSize().width() + 4;
    return { contents.width(), needed };
}

std::pair<int, int> comboBoxRoom(const QComboBox &combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.currentText = combo.currentText();
    option.currentIcon = combo.itemIcon(combo.currentIndex());
    option.iconSize = combo.iconSize();
    // The edit field excludes the drop-down arrow, so the room is what the current text actually
    // gets.
    const QRect field
        = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // Only the current item is measured, not the longest item in the list.
    int needed = combo.fontMetrics().horizontalAdvance(combo.currentText());
    if (!option.currentIcon.isNull())
        needed += combo.iconSize().width() + 4;
    return { field.width(), needed };
}

// Why the widget's own rectangle is too small for its text, or nothing.
QString ownFault(const QWidget &widget)
{
    // Widgets with the elidesText property are expected to shorten their text and are never
    // reported.
    if (widget.property("elidesText").toBool())
        return {};
    // Only the height is checked here: lines the current width wraps into must fit the current
    // height.
    if (const auto *eliding = qobject_cast<const ui::ElidingLabel *>(&widget)) {
        const int needed = eliding->heightForWidth(eliding->width());
        if (needed > eliding->height())
            return QStringLiteral("lines cut: %1 high for %2 needed").arg(eliding->height()).arg(needed);
        return {};
    }
    if (const auto *label = qobject_cast<const QLabel *>(&widget)) {
        // Width first, then height; a word-wrapped label 200 wide that needs 40 high but has 20
        // gives a "text cut" fault at width 200.
        const QSize minimum = label->minimumSizeHint();
        if (minimum.width() > label->width())
            return QStringLiteral("text cut: %1 wide for %2 needed").arg(label->width()).arg(minimum.width());
        const int needed = label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
        if (needed > label->height())
            return QStringLiteral("text cut: %1 high for %2 needed at width %3")
                .arg(label->height())
                .arg(needed)
                .arg(label->width());
        return {};
    }
    if (const auto *button = qobject_cast<const QPushButton *>(&widget)) {
        const auto [room, needed] = pushButtonRoom(*button);
        if (needed > room)
            return QStringLiteral("text cut: %1 of room for %2 needed").arg(room).arg(needed);
        return {};
    }
    // These three compare their whole size hint with their size, so falling short on either axis
    // is a fault.
    if (qobject_cast<const QToolButton *>(&widget) || qobject_cast<const QCheckBox *>(&widget)
        || qobject_cast<const QRadioButton *>(&widget)) {
        const QSize hint = widget.sizeHint();
        if (hint.width() > widget.width() || hint.height() > widget.height())
            return QStringLiteral("text cut: %1 for %2 needed").arg(sizeText(widget.size()), sizeText(hint));
        return {};
    }
    // A combo box that fits falls through to the empty result below.
    if (const auto *combo = qobject_cast<const QComboBox *>(&widget)) {
        const auto [room, needed] = comboBoxRoom(*combo);
        if (needed > room)
            return QStringLiteral("text cut: %1 of room for %2 needed").arg(room).arg(needed);
    }
    return {};
}

// The scroll area whose viewport `widget` is, if any.
const QAbstractScrollArea *scrollAreaOfViewport(const QWidget &widget)
{
    // True only for the viewport itself, not for other children of the scroll area.
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget.parentWidget());
    return area && area->viewport() == &widget ? area : nullptr;
}

// The first ancestor under (or being) `root` whose edge cuts the widget, described.
QString ancestorFault(const QWidget &widget, const QWidget &root)
{
    // The root is never cut by anything.
    if (&widget == &root)
        return {};
    // Compares the widget's rectangle in each ancestor's coordinates with that ancestor's
    // rectangle, and reports the nearest ancestor that cuts it.
    for (const QWidget *ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect inside(widget.mapTo(ancestor, QPoint(0, 0)), widget.size());
        const QRect bounds = ancestor->rect();
        bool cutAcross = inside.left() < bounds.left() || inside.right() > bounds.right();
        bool cutDown = inside.top() < bounds.top() || inside.bottom() > bounds.bottom();
        const QAbstractScrollArea *area = scrollAreaOfViewport(*ancestor);
        // Inside a scroll viewport, an overflow counts only on an axis whose scroll bar is always
        // off.
        if (area) {
            // Content that scrolls into view is not cut.
            cutAcross = cutAcross && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
            cutDown = cutDown && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff;
        }
        if (cutAcross || cutDown)
            return QStringLiteral("cut by %1 (%2 at %3,%4 in %5)")
                .arg(widgetPath(*ancestor, root), sizeText(widget.size()))
                .arg(inside.x())
                .arg(inside.y())
                .arg(sizeText(bounds.size()));
        // The walk ends at the first scroll viewport or at the root, so ancestors above either are
        // not checked.
        if (area || ancestor == &root)
            return {};
    }
    return {};
}

// Recurses into nested layouts, so widgets in sub-layouts of the same parent are compared with one
// another; spacer items add nothing.
void collectLaidOut(const QLayout &layout, QList<QWidget *> &widgets)
{
    for (int index = 0; index < layout.count(); ++index) {
        QLayoutItem *item = layout.itemAt(index);
        if (QWidget *child = item->widget())
            widgets << child;
        else if (const QLayout *inner = item->layout())
            collectLaidOut(*inner, widgets);
    }
}

// Compares each pair once, among laid-out children visible under the root with a non-empty size;
// rectangles that only share an edge have an empty intersection and are not reported.
void overlapFaults(const QWidget &parent, const QWidget &root, QStringList &faults)
{
    const QLayout *layout = parent.layout();
    if (!layout)
        return;
    QList<QWidget *> laidOut;
    collectLaidOut(*layout, laidOut);
    QList<QWidget *> shown;
    for (QWidget *child : laidOut) {
        if (child->isVisibleTo(&root) && !child->size().isEmpty())
            shown << child;
    }
    for (qsizetype first = 0; first < shown.size(); ++first) {
        for (qsizetype second = first + 1; second < shown.size(); ++second) {
            const QRect overlap = shown[first]->geometry().intersected(shown[second]->geometry());
            if (!overlap.isEmpty())
                faults << QStringLiteral("%1 overlaps %2 by %3")
                              .arg(widgetPath(*shown[first], root), widgetPath(*shown[second], root),
                                  sizeText(overlap.size()));
        }
    }
}

} // namespace

// The widget's object name, or its class name when unnamed, after every named ancestor up to and
// including the root; unnamed ancestors and names starting with "qt_" are skipped, giving for
// example "window/form/QLabel".
QString widgetPath(const QWidget &widget, const QWidget &root)
{
    QStringList names;
    names << (widget.objectName().isEmpty() ? QString::fromLatin1(widget.metaObject()->className())
                                            : widget.objectName());
    if (&widget != &root) {
        for (const QWidget *ancestor = widget.parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
            if (!ancestor->objectName().isEmpty() && !ancestor->objectName().startsWith(QLatin1String("qt_")))
                names.prepend(ancestor->objectName());
            if (ancestor == &root)
                break;
        }
    }
    return names.join(QLatin1Char('/'));
}

// Checks the root and every descendant; an empty list means nothing was found.
QStringList layoutFaults(const QWidget &root)
{
    QStringList faults;
    QList<const QWidget *> widgets { &root };
    for (const QWidget *child : root.findChildren<QWidget *>())
        widgets << child;
    for (const QWidget *widget : widgets) {
        // Widgets hidden under the root are skipped entirely, overlap checks included.
        if (widget != &root && !widget->isVisibleTo(&root))
            continue;
        overlapFaults(*widget, root, faults);
        const QString text = shownText(*widget);
        // Widgets with no text still had their children checked for overlaps above.
        if (text.isEmpty())
            continue;
        // The ancestor check runs only when the widget's own rectangle fits, so each widget
        // reports at most one text fault.
        QString fault = ownFault(*widget);
        if (fault.isEmpty())
            fault = ancestorFault(*widget, root);
        if (!fault.isEmpty())
            faults << QStringLiteral("%1 %2: %3").arg(widgetPath(*widget, root), quoted(text), fault);
    }
    return faults;
}

} // namespace velmorant::test
