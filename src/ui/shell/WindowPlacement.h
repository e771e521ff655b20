#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWindow;

namespace velmorant::ui {

// A window's frame moved, and shrunk where it must be, to lie within an area, never below its
// minimum. A frame whose minimum is larger than the area keeps its top-left corner, and so its
// title bar, on the area.
QRect fitFrameWithin(const QRect &frame, const QRect &area, const QSize &minimumFrame);

// Keeps a top-level window within the available area of the screen it opens on, and where it is
// while it lives:
// - before it is first shown, fitBeforeShowing() bounds its size (and its place, where it has one)
//   by that area less a window manager's frame, as the window manager framed this process's last
//   window (or as most do, before one has);
// - once a window manager has framed it, and at every later opening, it is brought within the area
//   again with its real frame, unless maximised or full-screen;
// - when Qt replaces its native window (the first time a widget drawn through the GPU joins it),
//   the new one keeps its place, size, maximised or full-screen state and, when it had it, the
//   keyboard: a new native window would otherwise be placed anew by the window manager.
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    // Watches the window, a top-level widget, for as long as it lives.
    explicit WindowPlacement(QWidget *window);

    void fitBeforeShowing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize minimumSize() const;
    void fitFramed();
    void nativeWindowChanged();

    QWidget *m_window;
    QPointer<QWindow> m_nativeWindow;
    bool m_hadNativeWindow = false;
    bool m_fitWhenFramed = false;
    bool m_active = false;
};

} // namespace velmorant::ui
