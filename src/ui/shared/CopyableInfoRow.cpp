#include "ui/shared/CopyableInfoRow.h"

#include "platform/Pasteboard.h"
#include "ui/shared/StatusPresentation.h"
#include "ui/shared/SymbolCatalog.h"
#include "ui/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace velmorant::ui {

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
    if (labelWidth)
        m_label->setFixedWidth(*labelWidth);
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
    connect(m_copy, &QToolButton::clicked, this, [this] { m_pasteboard.setText(m_value->text()); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(m_label, 0, Qt::AlignTop);
    layout->addSpacing(16);
    layout->addStretch(0);
    layout->addWidget(m_value, 1, Qt::AlignTop);
    layout->addWidget(m_copy, 0, Qt::AlignTop);
    setValue(value);
}

void CopyableInfoRow::setValue(const QString &value)
{
    m_value->setText(value);
    m_copy->setEnabled(copyButtonEnabled(value));
}

QString CopyableInfoRow::value() const
{
    return m_value->text();
}

} // namespace velmorant::ui
