#pragma once

#include "mainwindow/mainwindow.h"

#include <QStringList>

class FurnitureItem;
class QAction;
class QGraphicsScene;
class QGraphicsView;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The main window as a user meets it, shown, with short ways to its parts.
struct PlannerWindow
{
    PlannerWindow();

    QGraphicsView *view() const;
    QGraphicsScene *scene() const;
    QTableView *table() const;
    QStandardItemModel *model() const;
    QPushButton *button(const char *objectName) const;
    QAction *action(const char *objectName) const;

    // Clicks a push button of the window with the left mouse button.
    void press(const char *buttonName) const;
    // Clicks a catalogue row, which makes it the current row.
    void makeCurrent(int row) const;
    // Selects a catalogue row and adds it to the plan; returns the new piece.
    FurnitureItem *addToPlan(int row) const;
    // The pieces on the plan, topmost first.
    QList<FurnitureItem *> pieces() const;
    // The four texts of a catalogue row.
    QStringList row(int row) const;
    // Loads a plan file through File > Load, picking it in the real file dialog.
    void load(const QString &fileName);
    // Adds a catalogue entry through "Add new item to list" and the dialog it opens,
    // typing the name, setting the sliders and picking the picture file as a user
    // does; true when the dialog was worked through and closed.
    bool addNewItem(const QString &name, int height, int width, const QString &picture) const;
    // Confirms a room as the background dialog would: height first.
    void changeRoom(int height, int width, const QString &picture);
    // The scene's area drawn into an image on black.
    QImage renderRoom(const QRectF &area) const;

    MainWindow window;
};
