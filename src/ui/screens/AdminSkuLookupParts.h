#pragma once

#include "ui/screens/AdminPresentation.h"

#include <QWidget>

#include <vector>

class QFrame;
class QGridLayout;
class QHideEvent;
class QLabel;
class QPushButton;

namespace velmorant::ui {

class AdminItemList;

// The verified identifiers against the local detection, one grid row per kind.
class AdminComparisonTable : public QWidget
{
public:
    explicit AdminComparisonTable(QWidget *parent = nullptr);

    void setComparison(const AdminComparison &comparison);

private:
    struct Row
    {
        QLabel *field;
        QWidget *verified;
        QLabel *verifiedID;
        QLabel *verifiedName;
        QLabel *local;
        QLabel *match;
        QFrame *line;
    };

    void addRow();

    QLabel *m_source;
    QGridLayout *m_grid;
    std::vector<Row> m_rows;
};

// The returned catalogue records behind a disclosure header; expanded whenever it reappears.
class AdminComponentsGroup : public QWidget
{
public:
    explicit AdminComponentsGroup(QWidget *parent = nullptr);

    void setComponents(const AdminComponents &components);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QPushButton *m_header;
    AdminItemList *m_list;
};

} // namespace velmorant::ui
