#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QIcon>

// The picture set is compiled into roomplanner_gui and registers itself during
// static initialisation, before main() runs.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Lets desktops match the windows to the installed entry and show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.roomplanner.RoomPlanner"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/roomplanner.png")));

    MainWindow window;
    window.show();
    return app.exec();
}
