#pragma once

#include <QMainWindow>
#include <QStandardItemModel>
#include <QString>

#include "dialogs/changebackground.h"
#include "dialogs/definenewitem.h"
#include "dialogs/tutorialdialog.h"
#include "plan/picturecache.h"
#include "plan/planscene.h"
#include "planfile/plandocument.h"

struct MainWindowForm;
class FurnitureItem;

// The planner's one window: the room plan on the left, the furniture catalogue on
// the right, and the "File" menu. Owns the catalogue, the plan and the dialogs.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

private slots:
    void on_buttonRemoveFromList_clicked();
    void on_buttonAddToList_clicked();
    void on_buttonAddToView_clicked();
    void on_buttonChangeBackground_clicked();
    // Arguments arrive height first, as the dialogs send them.
    void newItemAdded(int height, int width, const QString &name, const QString &picturePath);
    void backgroundChanged(int height, int width, const QString &picturePath);
    void on_actionSave_triggered();
    void on_actionReset_triggered();
    void on_actionLoad_triggered();
    void on_actionHelp_triggered();

private:
    // The tests and benchmarks reach the commands past their dialogs through this
    // class, typed, so that a renamed member fails to compile there too.
    friend class MainWindowAccess;

    // Save and Load past their file dialogs.
    void savePlanFile(const QString &typedName); // ".sav" is added unless present
    void loadPlanFile(const QString &fileName);
    void drawBackground();
    QList<FurnitureItem *> pieces() const;
    PlanDocument currentPlan() const;
    // planFolder: the plan file's folder, where pictures that are not where their
    // paths point are looked for.
    void applyPlan(const PlanDocument &plan, const QString &planFolder);

    MainWindowForm *form;
    // The dialogs live as long as the window and are never reset, so each opens
    // showing what it held when it last closed.
    ChangeBackground changeBackgroundDialog;
    DefineNewItem defineNewItemDialog;
    TutorialDialog tutorialDialog;
    // The folder of the plan file the room picture came from, where it is looked for
    // when its path names nothing; empty for the built-in room and a chosen picture.
    QString bgPictureFolder;
    QStandardItemModel model;
    // The pictures the plan draws; declared before the scene, whose items draw from it
    // to the end.
    PictureCache pictures;
    PlanScene scene{pictures};
    int bgWidth = 0;        // room width in centimetres
    int bgHeight = 0;       // room height in centimetres
    QString bgPicture;
};
