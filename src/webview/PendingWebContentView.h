#pragma once

#include "ui/shared/WebContentView.h"

#include <optional>

class QVBoxLayout;

namespace velmorant::web {

// A page opened while the web engine is still loading: shows its loading state from the first
// address on, and once the engine is there takes the engine's view into its place and hands it
// the last address; if the engine cannot be had, fails with the text given.
class PendingWebContentView : public ui::WebContentView
{
    Q_OBJECT
public:
    explicit PendingWebContentView(QWidget *parent = nullptr);

    void setUrl(const QUrl &url) override;
    bool isLoading() const override;
    std::optional<QString> errorMessage() const override;

    // The engine's view for this page, made with this view as its parent.
    void attach(ui::WebContentView *view);
    void fail(const QString &failure);
    ui::WebContentView *attached() const { return m_view; }

private:
    QVBoxLayout *m_layout;
    ui::WebContentView *m_view = nullptr;
    std::optional<QUrl> m_url;
    std::optional<QString> m_failure;
};

} // namespace velmorant::web
