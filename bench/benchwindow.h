#pragma once

#include "mainwindow/mainwindow.h"

class QGraphicsScene;
class QGraphicsView;
class QTableView;

// The program's main window as a user has it, shown (offscreen), with ways to its
// plan view and to the Save and Load commands past their file dialogs.
class BenchWindow
{
public:
    BenchWindow();

    MainWindow &window() { return mainWindow; }
    QGraphicsView *view() const;
    QGraphicsScene *scene() const;
    QTableView *table() const;

    // False when the window has no such command to invoke.
    bool load(const QString &fileName);
    bool save(const QString &fileName);

    // Delivers whatever the last command left queued: deferred layout, the scene's
    // index and dirty-region updates, and the repaint they cause.
    static void settle();

    // Drops the offscreen platform's notice that it cannot pass size hints on, which
    // every shown window would otherwise repeat among the figures.
    static void ignorePlatformNotices();

private:
    MainWindow mainWindow;
};
