#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmorant"));
    QApplication::setOrganizationDomain(QStringLiteral("pennavorthltd.com"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Velmorant"));
    window.setMinimumSize(940, 640);
    window.resize(1080, 720);
    window.show();
    return app.exec();
}
