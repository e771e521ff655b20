#pragma once

#include <QWidget>

namespace velmorant::ui {

// The tray icon's panel, 340 wide, holding the content it is given. On X11 a popup near the
// cursor; Wayland shows no popup without a parent, so there a frameless tool window that hides
// when it loses focus.
class MenuBarPanel : public QWidget
{
    Q_OBJECT
public:
    // At the reference body font; it grows with the desktop's font.
    static constexpr int panelWidth = 340;

    explicit MenuBarPanel(QWidget *content, bool wayland, QWidget *parent = nullptr);

    // Shows it near `anchor` (the cursor), inside that screen; hides it when shown.
    void toggle(const QPoint &anchor);
    // The height the content takes at the panel's width.
    int contentHeight() const;

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fitToContent();

    bool m_wayland;
};

} // namespace velmorant::ui
