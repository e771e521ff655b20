#include "platform/DesktopEntryLauncher.h"
#include "platform/FileOpener.h"
#include "platform/Pasteboard.h"
#include "platform/PortalSaveFileChooser.h"
#include "store/LiveStore.h"
#include "ui/screens/DialogSaveFileChooser.h"

#include <QApplication>
#include <QMainWindow>

using namespace velmorant;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmorant"));
    QApplication::setOrganizationDomain(QStringLiteral("pennavorthltd.com"));

    // Declared after the application object, so the store and its services go before it.
    const LiveStore live = makeLiveStore({
        .saveFileChooser = std::make_shared<ui::DialogSaveFileChooser>(std::make_shared<PortalSaveFileChooser>()),
        .fileOpener = std::make_shared<DesktopFileOpener>(),
        .desktopEntryLauncher = std::make_shared<LiveDesktopEntryLauncher>(),
        .pasteboard = std::make_shared<ClipboardPasteboard>(),
    });

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velmorant"));
    window.setMinimumSize(940, 640);
    window.resize(1080, 720);
    window.show();
    return app.exec();
}
