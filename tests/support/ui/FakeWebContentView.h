#pragma once

#include "ui/shared/WebContentView.h"

#include <vector>

namespace velmorant::test {

// A web content view without an engine: records the addresses handed in and reports the state a
// test sets.
class FakeWebContentView : public ui::WebContentView
{
public:
    using ui::WebContentView::WebContentView;

    void setUrl(const QUrl &url) override { urls.push_back(url); }
    bool isLoading() const override { return loading; }
    std::optional<QString> errorMessage() const override { return error; }

    void setState(bool isLoading, std::optional<QString> errorMessage)
    {
        loading = isLoading;
        error = std::move(errorMessage);
        Q_EMIT loadStateChanged();
    }

    std::vector<QUrl> urls;
    bool loading = false;
    std::optional<QString> error;
};

} // namespace velmorant::test
