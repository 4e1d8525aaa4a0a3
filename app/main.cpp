#include "mainwindow/mainwindow.h"

#include <QApplication>

// The picture set is compiled into roomplanner_core and registers itself during
// static initialisation, before main() runs.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MainWindow window;
    window.show();
    return app.exec();
}
