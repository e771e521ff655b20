#pragma once

#include "platform/SaveFileChooser.h"

#include <functional>
#include <memory>

class QWidget;

namespace velmorant::ui {

// Asks the desktop portal first; when it is unavailable, Qt's own save dialog, window-modal over
// the window the parent function names (the active window by default). A cancel in the portal
// never opens the second dialog.
class DialogSaveFileChooser : public SaveFileChooser
{
public:
    explicit DialogSaveFileChooser(
        std::shared_ptr<SaveFileChooser> portal, std::function<QWidget *()> parent = defaultParent);
    QCoro::Task<SaveFileChoice> chooseSaveLocation(SaveFileRequest request) override;

    static QWidget *defaultParent();

private:
    std::shared_ptr<SaveFileChooser> m_portal;
    std::function<QWidget *()> m_parent;
};

} // namespace velmorant::ui
