/*
 * Wraps one `StateMessage` in a margin-free layout and shows it only while content is set; it
 * starts hidden.
 */
#include "ui/shared/DataStateBanner.h"

#include "ui/shared/StateMessage.h"

#include <QVBoxLayout>

namespace velmorant::ui {

DataStateBanner::DataStateBanner(QWidget *parent)
    : QWidget(parent)
    , m_message(new StateMessage({}, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_message);
    setVisible(false);
}

void DataStateBanner::setContent(const std::optional<BannerContent> &content)
{
    m_content = content;
    // Clearing keeps the message's last content; only the stored copy and the visibility change.
    if (content)
        m_message->setContent(*content);
    setVisible(content.has_value());
}

} // namespace velmorant::ui
