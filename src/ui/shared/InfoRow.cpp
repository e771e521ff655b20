/*
 * Builds a row widget from two labels: the label text in the secondary style at the leading edge,
 * and the value right-aligned, wrapping and selectable by mouse at the trailing edge. The setters
 * and getters only write and read the two labels' text.
 */
#include "ui/shared/InfoRow.h"

#include "ui/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velmorant::ui {

InfoRow::InfoRow(const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_label(ViewStyle::label(label, TextStyle::body, this))
    , m_value(ViewStyle::label(value, TextStyle::body, QFont::Medium, this))
{
    m_label->setObjectName(QStringLiteral("InfoRowLabel"));
    m_value->setObjectName(QStringLiteral("InfoRowValue"));
    ViewStyle::applySecondary(m_label);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setWordWrap(true);
    // Top alignment keeps the first line of a wrapped value level with the label's single line.
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 0, Qt::AlignTop);
    // A fixed 16-pixel gap keeps a long value from running into the label.
    layout->addSpacing(16);
    // The value takes the rest of the row, so it wraps only when the row is full.
    layout->addWidget(m_value, 1, Qt::AlignTop);
}

void InfoRow::setLabel(const QString &label)
{
    m_label->setText(label);
}

void InfoRow::setValue(const QString &value)
{
    m_value->setText(value);
}

QString InfoRow::label() const
{
    return m_label->text();
}

QString InfoRow::value() const
{
    return m_value->text();
}

} // namespace velmorant::ui
