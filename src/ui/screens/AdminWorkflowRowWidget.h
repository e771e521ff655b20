#pragma once

#include "ui/screens/AdminPresentation.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace velmorant::ui {

class AdminItemList;
class SymbolTextLabel;

// One notification workflow: title, eligibility, "Force Send" and its rules.
class AdminWorkflowRowWidget : public QWidget
{
public:
    explicit AdminWorkflowRowWidget(QWidget *parent = nullptr);

    QPushButton *sendButton() const { return m_send; }
    void setWorkflow(const AdminWorkflowRow &workflow);

private:
    QLabel *m_title;
    SymbolTextLabel *m_eligibility;
    QPushButton *m_send;
    AdminItemList *m_rows;
};

} // namespace velmorant::ui
