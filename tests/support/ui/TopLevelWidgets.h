#pragma once

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace velmorant::test {

// Deletes every top-level widget a test left behind, then delivers deferred deletions. Menus are
// top-level widgets owned by their windows, so only what is still there when its turn comes goes.
inline void deleteTopLevelWidgets()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *widget : QApplication::topLevelWidgets())
        windows.append(widget);
    for (const QPointer<QWidget> &widget : windows)
        delete widget.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace velmorant::test
