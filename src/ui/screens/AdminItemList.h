#pragma once

#include "ui/screens/AdminPresentation.h"
#include "ui/shared/ViewStyle.h"

#include <QWidget>

#include <deque>
#include <map>
#include <utility>
#include <vector>

class QFrame;
class QLabel;
class QVBoxLayout;

namespace velmorant::ui {

// The pieces the admin sections share.
namespace AdminParts {

QFrame *divider(QWidget *parent);
// Secondary, wrapped and selectable plain text.
QLabel *secondaryText(const QString &text, TextStyle style, QWidget *parent);

} // namespace AdminParts

// One label/value line: the label 160 wide, semibold and secondary; the value in the fixed
// font, selectable.
class AdminDebugRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int labelWidth = 160;

    explicit AdminDebugRow(QWidget *parent = nullptr);
    void setContent(const QString &label, const QString &value);
    QLabel *labelText() const { return m_label; }
    QLabel *valueText() const { return m_value; }

private:
    QLabel *m_label;
    QLabel *m_value;
};

// A column of items kept per key: a refresh updates the widgets it has, adds the new ones and
// hides the gone ones, so focus and selection inside a kept row survive and a row that comes
// back is shown again rather than made anew.
class AdminItemList : public QWidget
{
public:
    explicit AdminItemList(QWidget *parent = nullptr);

    // Widgets for the comparison and components entries, owned here.
    void setEmbedded(AdminItem::Kind kind, QWidget *widget);
    void setItems(const std::vector<AdminItem> &items);

private:
    QWidget *make(const AdminItem &item);
    static void apply(QWidget *widget, const AdminItem &item);

    using Key = std::pair<AdminItem::Kind, QString>;
    static constexpr std::size_t maximumSpares = 64;

    QVBoxLayout *m_stack;
    std::map<Key, QWidget *> m_widgets;
    std::deque<std::pair<Key, QWidget *>> m_spares; // hidden, oldest first
    std::map<AdminItem::Kind, QWidget *> m_embedded;
};

} // namespace velmorant::ui
