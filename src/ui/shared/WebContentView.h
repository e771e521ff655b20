#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

namespace velmorant::ui {

// An embedded web page as screens see it (the live chat, the policy page): the screen hands in the
// address on every refresh and reads back the loading flag and the failure text. Built by the web
// view library; tests give a fake.
class WebContentView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Loads the address unless it is the one handed in last; an empty or refused one loads nothing
    // and sets the failure text.
    virtual void setUrl(const QUrl &url) = 0;
    virtual bool isLoading() const = 0;
    // "Content could not load in this window." after a failed load; none otherwise.
    virtual std::optional<QString> errorMessage() const = 0;

Q_SIGNALS:
    void loadStateChanged();
};

// Makes a web content view for a screen; chosen where the application is built.
using WebContentViewFactory = std::function<WebContentView *(QWidget *parent)>;

} // namespace velmorant::ui
