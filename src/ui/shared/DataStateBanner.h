#pragma once

#include "ui/shared/StatusPresentation.h"

#include <QWidget>

#include <optional>

namespace velmorant::ui {

class StateMessage;

// The state around a loaded value as one message block; hidden when there is nothing to say.
class DataStateBanner : public QWidget
{
    Q_OBJECT
public:
    explicit DataStateBanner(QWidget *parent = nullptr);

    template <typename Value>
    void setState(const AppDataState<Value> &state, const QString &emptyTitle, bool showsCachedNotice = false)
    {
        setContent(bannerContent(state, emptyTitle, showsCachedNotice));
    }
    void setContent(const std::optional<BannerContent> &content);
    const std::optional<BannerContent> &content() const { return m_content; }
    StateMessage *message() const { return m_message; }

private:
    std::optional<BannerContent> m_content;
    StateMessage *m_message;
};

} // namespace velmorant::ui
