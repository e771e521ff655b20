#pragma once

#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QScreen;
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
// The window's room, the available area of its screen less the frame, is told to its owner before
// each fitting and whenever the window moves to another screen, so it can keep its minimum within.
class WindowPlacement : public QObject
{
    Q_OBJECT
public:
    // Watches the window, a top-level widget, for as long as it lives.
    explicit WindowPlacement(QWidget *window);

    void fitBeforeShowing();
    // The size a framed window may have on the screen it is (or will open) on; empty without one.
    QSize room() const;
    void setRoomChanged(std::function<void()> roomChanged) { m_roomChanged = std::move(roomChanged); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSize minimumSize() const;
    void roomChanged();
    void fitFramed();
    void nativeWindowChanged();
    void noteNormalGeometry(const QRect &geometry);
    // The place and size a maximised or full-screen window gives back.
    QRect normalGeometry() const;

    QScreen *screen() const;
    QMargins frame() const;

    QWidget *m_window;
    std::function<void()> m_roomChanged;
    QPointer<QWindow> m_nativeWindow;
    bool m_hadNativeWindow = false;
    bool m_fitWhenFramed = false;
    bool m_active = false;
    // The last two places and sizes of differing size the window had while neither maximised nor
    // full-screen.
    QRect m_normal;
    QRect m_normalBefore;
};

} // namespace velmorant::ui
