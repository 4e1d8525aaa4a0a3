#pragma once

#include "mainwindow/mainwindow.h"
#include "planfile/plandocument.h"

#include <QStringList>

class FurnitureItem;
class PictureCache;
class QAction;
class QGraphicsScene;
class QGraphicsView;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The main window as a user meets it: shown, exposed and painted, with short ways to
// its parts and its commands, for the tests and the benchmarks alike.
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
    // Load and Save past their file dialogs: what File > Load and File > Save do with
    // the name the dialog returns (Save adds ".sav" unless present).
    void loadPastDialog(const QString &fileName);
    void savePastDialog(const QString &typedName);
    // Adds a catalogue entry through "Add new item to list" and the dialog it opens,
    // typing the name, setting the sliders and picking the picture file as a user
    // does; true when the dialog was worked through and closed.
    bool addNewItem(const QString &name, int height, int width, const QString &picture) const;
    // Confirms a room as the background dialog would: height first.
    void changeRoom(int height, int width, const QString &picture);
    // The scene's area drawn into an image on black, once every picture asked for has
    // arrived.
    QImage renderRoom(const QRectF &area) const;
    // The pictures the plan draws.
    PictureCache &pictures() const;
    // Waits until every picture asked for has arrived and is drawn; false when some are
    // still on their way at the deadline (see PictureArrivals).
    bool waitForPictures() const;

    // The room, the catalogue and the pieces (topmost first) as Save would write them.
    PlanDocument plan() const;
    // What the pieces show beyond what a plan records: the first piece whose layer is
    // not its z value, or whose turn on screen is not its rotation angle; empty when
    // every piece agrees.
    QString pieceShowingOtherwise() const;

    // Delivers whatever the last command left queued: deferred layout, the scene's
    // index and dirty-region updates, and the repaint they cause.
    static void settle();
    // Drops the offscreen platform's notice that it cannot pass size hints on, which
    // every shown window would otherwise repeat in the output.
    static void ignorePlatformNotices();

    MainWindow window;
};
