/*
 * Builds the main window's widgets in code: four File actions with icons, a central grid with the
 * plan view in its left cell and a side column of buttons around the catalogue table in its right
 * cell, and a menu bar. setupForm runs the steps in an order they depend on: actions before the
 * menu that lists them, the central widget before the view and column that are parented to it,
 * texts once every widget exists, and slot connection last. The struct's fields keep pointers to
 * what is built, while the Qt parents own the objects.
 */
#include "mainwindowform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCoreApplication>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Parented to the window, so the window's object tree deletes it. The object name is what
// connectSlotsByName matches, so "actionSave" reaches on_actionSave_triggered.
QAction *createAction(QMainWindow *mainWindow, const char *objectName, const QString &iconPath)
{
    auto *action = new QAction(mainWindow);
    action->setObjectName(QString::fromLatin1(objectName));
    QIcon icon;
    icon.addFile(iconPath, QSize(), QIcon::Normal, QIcon::Off);
    action->setIcon(icon);
    return action;
}

// The button is made without text; retranslateForm labels it once all widgets exist.
QPushButton *createButton(QWidget *parent, const char *objectName)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

} // namespace

void MainWindowForm::setupForm(QMainWindow *mainWindow)
{
    // A window that already has a name keeps it; only an unnamed one is named here.
    if (mainWindow->objectName().isEmpty())
        mainWindow->setObjectName("MainWindow");
    // The same width of 1361 is given to the menu bar's geometry in createMenu.
    mainWindow->resize(1361, 466);
    createActions(mainWindow);

    centralWidget = new QWidget(mainWindow);
    centralWidget->setObjectName("centralWidget");
    gridLayout = new QGridLayout(centralWidget);
    gridLayout->setSpacing(6);
    gridLayout->setContentsMargins(11, 11, 11, 11);
    gridLayout->setObjectName("gridLayout");
    createPlanView();
    // Row 0, column 0, spanning one cell; the side column takes row 0, column 1.
    gridLayout->addWidget(graphicsView, 0, 0, 1, 1);
    createSideColumn();
    // verticalLayout was made without a parent; adding it here makes it a child of the grid, which
    // then deletes it.
    gridLayout->addLayout(verticalLayout, 0, 1, 1, 1);
    mainWindow->setCentralWidget(centralWidget);

    createMenu(mainWindow);
    retranslateForm(mainWindow);
    // Runs last because it connects only children that already exist, matching
    // on_<object>_<signal> slot names against the object names given above.
    QMetaObject::connectSlotsByName(mainWindow);
}

void MainWindowForm::createActions(QMainWindow *mainWindow)
{
    actionSave = createAction(mainWindow, "actionSave", ":/Pictures/Pictures/Save Icon.jpg");
    actionLoad = createAction(mainWindow, "actionLoad", ":/Pictures/Pictures/Load Icon.jpg");
    actionHelp = createAction(mainWindow, "actionHelp", ":/Pictures/Pictures/help icon.png");
    actionReset = createAction(mainWindow, "actionReset", ":/Pictures/Pictures/reset icon.gif");
}

void MainWindowForm::createPlanView()
{
    graphicsView = new QGraphicsView(centralWidget);
    graphicsView->setObjectName("graphicsView");
    // Expanding both ways, the view takes whatever space the fixed-width side column leaves.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(graphicsView->sizePolicy().hasHeightForWidth());
    graphicsView->setSizePolicy(policy);
    graphicsView->setMinimumSize(QSize(0, 0));
    // 16777215 is Qt's largest widget size, so the view's size has no upper bound.
    graphicsView->setMaximumSize(QSize(16777215, 16777215));
    graphicsView->setAutoFillBackground(true);
    // This grey shows wherever the scene does not cover the view.
    graphicsView->setBackgroundBrush(QBrush(QColor(195, 194, 202, 255), Qt::SolidPattern));
}

void MainWindowForm::createSideColumn()
{
    verticalLayout = new QVBoxLayout();
    verticalLayout->setSpacing(6);
    verticalLayout->setObjectName("verticalLayout");

    buttonAddToView = createButton(centralWidget, "buttonAddToView");
    verticalLayout->addWidget(buttonAddToView);

    tableView = new QTableView(centralWidget);
    tableView->setObjectName("tableView");
    // Fixed horizontally and expanding vertically: the table keeps its width while the window
    // grows, and the extra width goes to the plan view.
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    policy.setHeightForWidth(tableView->sizePolicy().hasHeightForWidth());
    tableView->setSizePolicy(policy);
    // The maximum width lies below the minimum width; the minimum wins in layouts.
    tableView->setMinimumSize(QSize(320, 0));
    tableView->setMaximumSize(QSize(300, 16777215));
    // Read-only, with one whole row selected at a time, so the buttons act on a single catalogue
    // row.
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setShowGrid(false);
    tableView->verticalHeader()->setVisible(false);
    verticalLayout->addWidget(tableView);

    buttonAddToList = createButton(centralWidget, "buttonAddToList");
    verticalLayout->addWidget(buttonAddToList);
    buttonRemoveFromList = createButton(centralWidget, "buttonRemoveFromList");
    verticalLayout->addWidget(buttonRemoveFromList);
    buttonChangeBackground = createButton(centralWidget, "buttonChangeBackground");
    verticalLayout->addWidget(buttonChangeBackground);
}

void MainWindowForm::createMenu(QMainWindow *mainWindow)
{
    menuBar = new QMenuBar(mainWindow);
    menuBar->setObjectName("menuBar");
    menuBar->setGeometry(QRect(0, 0, 1361, 25));
    menuSave = new QMenu(menuBar);
    menuSave->setObjectName("menuSave");
    mainWindow->setMenuBar(menuBar);

    // The menu's title, "File", is set only later in retranslateForm.
    menuBar->addAction(menuSave->menuAction());
    menuSave->addAction(actionSave);
    menuSave->addAction(actionLoad);
    menuSave->addAction(actionReset);
    menuSave->addSeparator();
    menuSave->addAction(actionHelp);
}

void MainWindowForm::retranslateForm(QMainWindow *mainWindow)
{
    // Every text goes through the translator under the "MainWindow" context, so calling this again
    // after a translator is installed relabels the form.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("MainWindow", text, nullptr);
    };
    mainWindow->setWindowTitle(tr("MainWindow"));
    actionSave->setText(tr("Save"));
    actionLoad->setText(tr("Load"));
    actionHelp->setText(tr("Help"));
    actionReset->setText(tr("Reset"));
    buttonAddToView->setToolTip(tr("Add the selected piece of furniture to the room."));
    buttonAddToView->setText(tr("Add selected item to plan"));
    buttonAddToList->setToolTip(tr("Add a new piece of furniture to the list."));
    buttonAddToList->setText(tr("Add new item to list"));
    buttonRemoveFromList->setToolTip(tr("Remove the selected piece of furniture from the list."));
    buttonRemoveFromList->setText(tr("Remove item from list"));
    buttonChangeBackground->setText(tr("Change the background"));
    menuSave->setTitle(tr("File"));
}
