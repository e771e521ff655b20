#pragma once

#include "core/Date.h"

#include <QTimeZone>
#include <QWidget>

#include <optional>

class QLabel;

namespace velmorant::ui {

// The age of a value as a caption: a clock, or a drive with a check mark for a saved value,
// beside the freshness wording.
class FreshnessText : public QWidget
{
    Q_OBJECT
public:
    explicit FreshnessText(QWidget *parent = nullptr);

    // `now` and `zone` are the store's clock and zone.
    void setContent(const QString &prefix, std::optional<Date> date, bool isCached, Date now, const QTimeZone &zone);
    QString text() const;
    QString symbolName() const;

private:
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace velmorant::ui
