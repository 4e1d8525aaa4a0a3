#pragma once

#include "mainwindow/mainwindow.h"

// The window's commands as the tests and benchmarks reach them past their dialogs:
// what the File menu does with a file name, and what the two dialogs' done signals
// deliver; and the plan the window holds. Calls the window's own members, so a
// rename fails to compile here.
class MainWindowAccess
{
public:
    // Save of the name as typed; ".sav" is added unless present.
    static void save(MainWindow &window, const QString &typedName)
    {
        window.savePlanFile(typedName);
    }
    static void load(MainWindow &window, const QString &fileName)
    {
        window.loadPlanFile(fileName);
    }
    // A plan read from a file in planFolder, applied as Load applies it.
    static void apply(MainWindow &window, const PlanDocument &plan, const QString &planFolder)
    {
        window.applyPlan(plan, planFolder);
    }
    // The room, the catalogue and the pieces, topmost first, as Save writes them.
    static PlanDocument plan(const MainWindow &window)
    {
        return window.currentPlan();
    }
    // A confirmed new catalogue entry, height first as the dialog sends it.
    static void addEntry(MainWindow &window, int height, int width, const QString &name,
                         const QString &picturePath)
    {
        window.newItemAdded(height, width, name, picturePath);
    }
    // The pictures the window's plan draws.
    static PictureCache &pictures(MainWindow &window) { return window.pictures; }
    // A confirmed room, height first as the dialog sends it.
    static void changeRoom(MainWindow &window, int height, int width, const QString &picturePath)
    {
        window.backgroundChanged(height, width, picturePath);
    }
};
