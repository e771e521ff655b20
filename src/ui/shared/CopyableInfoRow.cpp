/*
 * A row showing a label, a selectable value and a button that copies the value's current text to
 * the pasteboard. The label, an expanding gap and the value line share one box layout that
 * `RowReflow` switches between beside and stacked. `arrange` picks the arrangement from
 * `besideWidth` and the label-above flag. It runs on every resize, and from `setValue` and
 * `setLabelAbove` once the widget has been resized. The value's alignment follows the arrangement:
 * right-aligned beside the label, left-aligned under it.
 */
#include "ui/shared/CopyableInfoRow.h"

#include "platform/Pasteboard.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/Typography.h"
#include "ui/shared/ViewStyle.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>

namespace velmorant::ui {

namespace {

// The spacing between label, gap and value line when beside, and between the value and its button.
constexpr int copyableRowSpacing = 10;
constexpr int copyableLabelGap = 16;
constexpr int copyableStackedSpacing = 4;

} // namespace

// `label` is both the shown label and, after "Copy ", the button's title, tooltip and accessible
// name.
CopyableInfoRow::CopyableInfoRow(
    Pasteboard &pasteboard, const QString &label, const QString &value, std::optional<int> labelWidth, QWidget *parent)
    : QWidget(parent)
    , m_pasteboard(pasteboard)
    , m_label(ViewStyle::label(label, TextStyle::body, this))
    , m_value(ViewStyle::label(QString(), TextStyle::body, QFont::Medium, this))
    , m_copy(new QToolButton(this))
{
    m_label->setObjectName(QStringLiteral("CopyableInfoRowLabel"));
    m_value->setObjectName(QStringLiteral("CopyableInfoRowValue"));
    m_copy->setObjectName(QStringLiteral("CopyableInfoRowCopyButton"));
    ViewStyle::applySecondary(m_label);
    // With a width given, the label's minimum width is what `besideWidth` then counts.
    if (labelWidth)
        Typography::setFixedWidth(m_label, *labelWidth);
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setWordWrap(true);
    m_value->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_value->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    const QString copyTitle = QStringLiteral("Copy ") + label;
    SymbolCatalog::apply(m_copy, QStringLiteral("doc.on.doc"));
    m_copy->setAutoRaise(true);
    m_copy->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_copy->setText(copyTitle);
    m_copy->setAccessibleName(copyTitle);
    m_copy->setToolTip(copyTitle);
    // The text is read at click time, so a later `setValue` changes what gets copied.
    connect(m_copy, &QToolButton::clicked, this, [this] { m_pasteboard.setText(m_value->text()); });

    auto *layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(copyableRowSpacing);
    layout->addWidget(m_label, 0, Qt::AlignTop);
    // The expanding spacer pushes the value line to the right edge while beside; `RowReflow` gets
    // it through `setSpacer` with its width.
    auto *gap = new QSpacerItem(copyableLabelGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addItem(gap);
    auto *valueLine = new QHBoxLayout;
    valueLine->setSpacing(copyableRowSpacing);
    valueLine->addWidget(m_value, 1, Qt::AlignTop);
    valueLine->addWidget(m_copy, 0, Qt::AlignTop);
    layout->addLayout(valueLine, 1);
    m_reflow = RowReflow(layout, copyableRowSpacing, copyableStackedSpacing);
    m_reflow.setSpacer(gap, copyableLabelGap);
    m_reflow.setAlignment(m_label, Qt::AlignTop, Qt::AlignLeft);
    // Goes through `setValue` so the button's enabled state is set by the same rule as for later
    // values.
    setValue(value);
}

void CopyableInfoRow::setValue(const QString &value)
{
    m_value->setText(value);
    // `copyButtonEnabled` decides from the text alone whether there is anything worth copying.
    m_copy->setEnabled(copyButtonEnabled(value));
    // Until laid out the row has no width of its own to judge by.
    if (testAttribute(Qt::WA_Resized))
        arrange(width());
}

void CopyableInfoRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width());
}

QString CopyableInfoRow::value() const
{
    return m_value->text();
}

int CopyableInfoRow::besideWidth() const
{
    // A value wraps between words only: its longest word needs its whole width. A label given a
    // width keeps it.
    const int label = std::max(m_label->minimumWidth(), m_label->minimumSizeHint().width());
    // Label, spacing, gap, the value's minimum, spacing, button: e.g. 80 + 10 + 16 + 120 + 10 + 24
    // = 260, so at width 259 the label goes above.
    return label + copyableRowSpacing + copyableLabelGap + m_value->minimumSizeHint().width() + copyableRowSpacing
        + m_copy->sizeHint().width();
}

void CopyableInfoRow::setLabelAbove(bool above)
{
    m_labelAbove = above;
    if (testAttribute(Qt::WA_Resized))
        arrange(width());
}

void CopyableInfoRow::arrange(int width)
{
    // The forced-above flag wins over any width.
    const bool wide = !m_labelAbove && besideWidth() <= width;
    // The alignment is only touched when `setWide` reports true.
    if (!m_reflow.setWide(wide))
        return;
    // Under its label the value starts at the leading edge, as the label does.
    m_value->setAlignment((wide ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
}

} // namespace velmorant::ui
