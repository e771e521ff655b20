/*
 * Builds the admin screens' item column and keeps it in step with a list of items. setItems
 * matches each item by kind and key to a shown widget, then to a hidden spare, and only then makes
 * a new one. apply then writes the item's texts into that widget. Widgets whose items are gone are
 * hidden and parked as spares, trimmed to the newest 64. The layout is then reordered to match the
 * list. Widgets for the comparison and components kinds come from setEmbedded, which must run
 * before items of those kinds arrive.
 */
#include "ui/screens/AdminItemList.h"

#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/BusyIndicator.h"
#include "ui/shared/StateMessage.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace velmorant::ui {

namespace AdminParts {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QLabel *secondaryText(const QString &text, TextStyle style, QWidget *parent)
{
    QLabel *label = ViewStyle::label(text, style, parent);
    // Plain text, so markup characters in item text show as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ViewStyle::applySecondary(label);
    return label;
}

} // namespace AdminParts

AdminDebugRow::AdminDebugRow(QWidget *parent)
    : QWidget(parent)
    , m_label(ViewStyle::label(QString(), TextStyle::body, QFont::DemiBold, this))
    , m_value(new QLabel(this))
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    Typography::setFixedWidth(m_label, labelWidth);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    ViewStyle::applySecondary(m_label);
    m_value->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(true);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Top alignment only: a horizontal one would give each label its preferred width rather than
    // the column's, and the row would be as high as that width's lines, not the shown ones.
    grid->addWidget(m_label, 0, 0, Qt::AlignTop);
    grid->addWidget(m_value, 0, 1, Qt::AlignTop);
    // The value column takes all extra width, and the label keeps its fixed one.
    grid->setColumnStretch(1, 1);
}

void AdminDebugRow::setContent(const QString &label, const QString &value)
{
    setTextIfChanged(m_label, label);
    setTextIfChanged(m_value, value);
    // Set only when it differs, like the two texts above.
    if (accessibleName() != label)
        setAccessibleName(label);
}

AdminItemList::AdminItemList(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(8);
}

void AdminItemList::setEmbedded(AdminItem::Kind kind, QWidget *widget)
{
    // Parenting puts the widget under this list's ownership. It stays hidden until an item of its
    // kind places it in the stack.
    widget->setParent(this);
    widget->hide();
    m_embedded[kind] = widget;
}

void AdminItemList::setItems(const std::vector<AdminItem> &items)
{
    // kept becomes the new key-to-widget map. made records the widgets created in this call, so
    // the show step can treat them apart.
    std::map<std::pair<AdminItem::Kind, QString>, QWidget *> kept;
    std::set<QWidget *> made;
    for (const AdminItem &item : items) {
        const auto key = std::pair { item.kind, item.key };
        QWidget *widget = nullptr;
        if (const auto found = m_widgets.find(key); found != m_widgets.end()) {
            widget = found->second;
            // Erasing each match leaves m_widgets holding only widgets whose items are gone, which
            // the loop below parks.
            m_widgets.erase(found);
        } else if (const auto spare = std::find_if(
                       m_spares.begin(), m_spares.end(), [&key](const auto &entry) { return entry.first == key; });
                   spare != m_spares.end()) {
            widget = spare->second;
            m_spares.erase(spare);
        } else {
            widget = make(item);
            made.insert(widget);
        }
        // Reused widgets get the item's current texts as well.
        apply(widget, item);
        kept[key] = widget;
    }
    // A gone item's widget is kept hidden for when it comes back, as every row of the catalogue
    // match does after the match reruns; the spares are few, so only the newest are kept.
    for (const auto &[key, widget] : m_widgets) {
        // Removal takes the widget out of the layout, but it stays a child of this list.
        m_stack->removeWidget(widget);
        widget->hide();
        // Embedded widgets are never parked: make returns them from m_embedded anyway, and this
        // way the trimming below can't delete them.
        if (!m_embedded.contains(key.first))
            m_spares.push_back({ key, widget });
    }
    // Deletes from the front, oldest first: with 64 spares and 3 more parked, the first 3 parked
    // are deleted.
    while (m_spares.size() > maximumSpares) {
        delete m_spares.front().second;
        m_spares.pop_front();
    }
    m_widgets = std::move(kept);
    for (int index = 0; index < static_cast<int>(items.size()); ++index) {
        // Every item's key went into kept above, so this lookup finds a widget.
        QWidget *widget = m_widgets.at({ items[index].kind, items[index].key });
        // Only misplaced widgets move. With the stack [B, C] and items A, B, C, A has index -1 and
        // is inserted at 0; B and C then already sit at 1 and 2.
        if (m_stack->indexOf(widget) != index) {
            m_stack->removeWidget(widget);
            m_stack->insertWidget(index, widget);
        }
        // Showing a widget lays it out at once, at whatever size it has then. One made while the
        // list is hidden shows with the list, laid out once at its real width.
        if (widget->isHidden() && (isVisible() || !made.contains(widget) || m_embedded.contains(items[index].kind)))
            widget->show();
    }
}

// New widgets are children of this list; comparison and components make nothing and return their
// embedded widget.
QWidget *AdminItemList::make(const AdminItem &item)
{
    switch (item.kind) {
    case AdminItem::Kind::row:
        return new AdminDebugRow(this);
    case AdminItem::Kind::text:
        return AdminParts::secondaryText(QString(), TextStyle::body, this);
    case AdminItem::Kind::note:
        return AdminParts::secondaryText(QString(), TextStyle::callout, this);
    case AdminItem::Kind::divider:
        return AdminParts::divider(this);
    case AdminItem::Kind::progress: {
        auto *line = new QWidget(this);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new BusyIndicator(16, line));
        auto *label = new QLabel(line);
        label->setTextFormat(Qt::PlainText);
        // The object name lets apply find this label later by findChild.
        label->setObjectName(QStringLiteral("AdminProgressLabel"));
        layout->addWidget(label, 1);
        return line;
    }
    case AdminItem::Kind::warning:
        // Starts with empty content; apply fills it in.
        return new StateMessage({}, this);
    case AdminItem::Kind::comparison:
    case AdminItem::Kind::components:
        break;
    }
    // std::map::at throws std::out_of_range if setEmbedded was never called for this kind.
    return m_embedded.at(item.kind);
}

// Each static_cast relies on the widget having been made for the same kind, which holds because
// the kind is part of every key.
void AdminItemList::apply(QWidget *widget, const AdminItem &item)
{
    switch (item.kind) {
    case AdminItem::Kind::row:
        static_cast<AdminDebugRow *>(widget)->setContent(item.label, item.value);
        break;
    case AdminItem::Kind::text:
    case AdminItem::Kind::note:
        setTextIfChanged(static_cast<QLabel *>(widget), item.value);
        break;
    case AdminItem::Kind::progress:
        setTextIfChanged(widget->findChild<QLabel *>(QStringLiteral("AdminProgressLabel")), item.value);
        break;
    case AdminItem::Kind::warning: {
        auto *message = static_cast<StateMessage *>(widget);
        const BannerContent content { QStringLiteral("exclamationmark.triangle"), item.label, item.value };
        // Compared first, so an unchanged banner is not set again.
        if (message->content() != content)
            message->setContent(content);
        break;
    }
    // Dividers and the embedded kinds take no item text here.
    default:
        break;
    }
}

} // namespace velmorant::ui
