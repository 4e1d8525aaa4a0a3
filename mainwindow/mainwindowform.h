#pragma once

class QAction;
class QGraphicsView;
class QGridLayout;
class QMainWindow;
class QMenu;
class QMenuBar;
class QPushButton;
class QTableView;
class QVBoxLayout;
class QWidget;

// Builds and labels the main window's widget tree. Holds non-owning pointers: the
// widgets belong to the window's object tree.
struct MainWindowForm
{
    QAction *actionSave = nullptr;
    QAction *actionLoad = nullptr;
    QAction *actionHelp = nullptr;
    QAction *actionReset = nullptr;
    QWidget *centralWidget = nullptr;
    QGridLayout *gridLayout = nullptr;
    QGraphicsView *graphicsView = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QPushButton *buttonAddToView = nullptr;
    QTableView *tableView = nullptr;
    QPushButton *buttonAddToList = nullptr;
    QPushButton *buttonRemoveFromList = nullptr;
    QPushButton *buttonChangeBackground = nullptr;
    QMenuBar *menuBar = nullptr;
    QMenu *menuSave = nullptr;

    // Builds the tree, sets its texts, then connects the window's on_<object>_<signal> slots.
    void setupForm(QMainWindow *mainWindow);
    void retranslateForm(QMainWindow *mainWindow);

private:
    void createActions(QMainWindow *mainWindow);
    void createPlanView();
    void createSideColumn();
    void createMenu(QMainWindow *mainWindow);
};
