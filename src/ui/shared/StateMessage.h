#pragma once

#include "ui/shared/StatusPresentation.h"

#include <QFrame>

class QLabel;

namespace velmorant::ui {

// A message block: a secondary symbol beside a title (callout, semibold) over a detail line
// (caption, secondary), on a faint rounded rectangle across the full width.
class StateMessage : public QFrame
{
    Q_OBJECT
public:
    explicit StateMessage(const BannerContent &content = {}, QWidget *parent = nullptr);

    void setContent(const BannerContent &content);
    const BannerContent &content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();

    BannerContent m_content;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_detail;
};

// The notice that a saved result is shown.
class OfflineCacheNotice : public StateMessage
{
    Q_OBJECT
public:
    explicit OfflineCacheNotice(QWidget *parent = nullptr);
};

} // namespace velmorant::ui
