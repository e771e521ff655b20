#pragma once

#include "ui/screens/NotificationsPresentation.h"

#include <QWidget>

class QLabel;

namespace velmorant::ui {

class ToggleSwitch;

// The switch columns of a preference table: every header cell and switch column is this wide.
inline constexpr int preferenceSwitchColumnWidth = 128;

// The column captions of a preference table: "Channel", "Marketing", "Transactional", lined up
// with the switch columns of its rows.
class PreferenceTableHeader : public QWidget
{
    Q_OBJECT
public:
    explicit PreferenceTableHeader(QWidget *parent = nullptr);
};

// A channel with two switches, marketing and transactional, each above its status text, which is
// also its accessible name. The switches carry the title followed by "MarketingToggle" and
// "TransactionalToggle"; a click is reported, the values come only from setContent.
class PreferenceTableRow : public QWidget
{
    Q_OBJECT
public:
    PreferenceTableRow(const QString &title, QWidget *parent = nullptr);

    void setContent(const PreferenceRowContent &content);
    ToggleSwitch *marketingSwitch() const { return m_marketing; }
    ToggleSwitch *transactionalSwitch() const { return m_transactional; }

Q_SIGNALS:
    void marketingClicked(bool on);
    void transactionalClicked(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *switchColumn(ToggleSwitch *control, QLabel *status);

    QLabel *m_title;
    QLabel *m_detail;
    ToggleSwitch *m_marketing;
    ToggleSwitch *m_transactional;
    QLabel *m_marketingStatus;
    QLabel *m_transactionalStatus;
};

} // namespace velmorant::ui
