/*
 * Shows how fresh a value is as an icon label beside a word-wrapped secondary caption, 4 apart,
 * with the text taking the spare width. setContent takes its wording from relativeFreshnessText
 * and picks one of two symbols by isCached. It sizes the icon to the caption's line height and
 * records the symbol name on the icon so that symbolName can report it. The widget's accessible
 * name repeats the caption.
 */
#include "ui/shared/FreshnessText.h"

#include "ui/shared/StatusPresentation.h"
#include "ui/shared/ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>

namespace velmorant::ui {

FreshnessText::FreshnessText(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(ViewStyle::label(QString(), TextStyle::caption, this))
{
    m_icon->setObjectName(QStringLiteral("FreshnessTextIcon"));
    m_text->setObjectName(QStringLiteral("FreshnessTextLabel"));
    m_text->setWordWrap(true);
    ViewStyle::applySecondary(m_text);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_icon);
    layout->addWidget(m_text, 1);
}

void FreshnessText::setContent(
    const QString &prefix, std::optional<Date> date, bool isCached, Date now, const QTimeZone &zone)
{
    const QString text = relativeFreshnessText(prefix, date, now, zone);
    const QString symbol = isCached ? QStringLiteral("externaldrive.badge.checkmark") : QStringLiteral("clock");
    m_text->setText(text);
    // The pixmap is rendered once, from the caption's current font height and palette, so a later
    // font or palette change shows only after the next setContent.
    m_icon->setPixmap(ViewStyle::symbolPixmap(symbol, m_text->fontMetrics().height(), secondaryColour(palette())));
    m_icon->setProperty("symbolName", symbol);
    setAccessibleName(text);
}

QString FreshnessText::text() const
{
    return m_text->text();
}

QString FreshnessText::symbolName() const
{
    return m_icon->property("symbolName").toString();
}

} // namespace velmorant::ui
