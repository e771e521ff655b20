/*
 * Shows one notification workflow as a row: a title, an eligibility line with symbol and colour, a
 * Force Send button and an item list of its rules, closed by a divider. setWorkflow can be called
 * again on the same widget, so the panel that owns it reuses one row per workflow and connects to
 * sendButton itself.
 */
#include "ui/screens/AdminWorkflowRowWidget.h"

#include "ui/screens/AdminItemList.h"
#include "ui/screens/ScreenWidgets.h"
#include "ui/shared/Buttons.h"
#include "ui/shared/Colours.h"
#include "ui/shared/ViewStyle.h"
#include "ui/shared/WidgetText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmorant::ui {

AdminWorkflowRowWidget::AdminWorkflowRowWidget(QWidget *parent)
    : QWidget(parent)
{
    // The outer column has no padding, so the divider below the padded column runs edge to edge.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    m_title = ViewStyle::label(QString(), TextStyle::headline, QFont::DemiBold, this);
    m_title->setTextFormat(Qt::PlainText);
    m_eligibility = new SymbolTextLabel(QString(), QString(), TextStyle::caption, QFont::DemiBold, this);
    titles->addWidget(m_title);
    titles->addWidget(m_eligibility);
    header->addLayout(titles);
    header->addSpacing(16);
    header->addStretch(1);
    m_send = borderedButton(QStringLiteral("Force Send"), QStringLiteral("paperplane"), this);
    header->addWidget(m_send, 0, Qt::AlignVCenter);
    column->addLayout(header);
    m_rows = new AdminItemList(this);
    column->addWidget(m_rows);
    outer->addLayout(column);
    outer->addWidget(AdminParts::divider(this));
}

void AdminWorkflowRowWidget::setWorkflow(const AdminWorkflowRow &workflow)
{
    setTextIfChanged(m_title, workflow.title);
    if (workflow.isEligible) {
        m_eligibility->setText(QStringLiteral("Eligible now"));
        m_eligibility->setSymbol(QStringLiteral("checkmark.circle.fill"));
        m_eligibility->setColour(Colours::green);
    } else {
        m_eligibility->setText(QStringLiteral("Not eligible now"));
        m_eligibility->setSymbol(QStringLiteral("xmark.circle"));
        // The dimmed colour is read from the palette when the workflow is set, so it follows a
        // palette change only on the next call.
        QColor secondary = palette().color(QPalette::Text);
        secondary.setAlphaF(0.6f);
        m_eligibility->setColour(secondary);
    }
    // The name is rebuilt from the category, so a category of Battery gives AdminForceSendBattery;
    // it is reassigned only when it differs.
    const QString identifier = QStringLiteral("AdminForceSend") + workflow.category;
    if (m_send->objectName() != identifier)
        m_send->setObjectName(identifier);
    // An ineligible workflow cannot be force-sent from this row.
    m_send->setEnabled(workflow.isEligible);
    m_rows->setItems(workflow.rows);
}

} // namespace velmorant::ui
