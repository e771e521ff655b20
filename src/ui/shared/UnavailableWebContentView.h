#pragma once

#include "ui/shared/WebContentView.h"

namespace velmorant::ui {

// In place of a page that cannot open: loads nothing and fails with its text at the first address.
class UnavailableWebContentView : public WebContentView
{
public:
    explicit UnavailableWebContentView(
        QString failure = QStringLiteral("Content could not load in this window."), QWidget *parent = nullptr)
        : WebContentView(parent)
        , m_failure(std::move(failure))
    {
    }

    void setUrl(const QUrl &) override
    {
        if (m_failed)
            return;
        m_failed = true;
        Q_EMIT loadStateChanged();
    }
    bool isLoading() const override { return false; }
    std::optional<QString> errorMessage() const override { return m_failed ? std::optional(m_failure) : std::nullopt; }

private:
    QString m_failure;
    bool m_failed = false;
};

} // namespace velmorant::ui
