#pragma once

#include <QWidget>

class QLabel;

namespace velmorant::ui {

// A label and its value on one line: the label secondary, the value medium weight and selectable.
class InfoRow : public QWidget
{
    Q_OBJECT
public:
    InfoRow(const QString &label, const QString &value, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);
    QString label() const;
    QString value() const;

private:
    QLabel *m_label;
    QLabel *m_value;
};

} // namespace velmorant::ui
