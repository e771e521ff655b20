#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmorant::test {

// Turns the mouse wheel with the pointer over the middle of a shown widget, one notch at a time (negative: towards
// the owner, scrolling down). Each notch enters at the widget's window as the desktop's wheel does:
// Qt gives it to the widget under the pointer, then to each parent in turn until one takes it.
inline void turnWheel(QWidget *over, int notches)
{
    ASSERT_TRUE(over->isVisible());
    QWidget *window = over->window();
    ASSERT_TRUE(window->windowHandle());
    // The pointer stays where it is while the page moves under it.
    const QPoint centre = over->rect().center();
    const QPointF position = over->mapTo(window, centre);
    const QPointF global = over->mapToGlobal(centre);
    for (int notch = 0; notch < std::abs(notches); ++notch) {
        QWheelEvent wheel(position, global, QPoint(), QPoint(0, notches < 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        // A wheel from the desktop is spontaneous, and Qt hands only those on to parents; sendEvent
        // would clear the flag, so the application object is notified directly.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(window->windowHandle(), &wheel);
    }
}

} // namespace velmorant::test
