#pragma once

#include <QGraphicsScene>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QString>

#include "plan/plandocument.h"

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
    void on_buttonAddToView_clicked();
    // Arguments arrive height first, as the dialogs send them.
    void newItemAdded(int height, int width, const QString &name, const QString &picturePath);
    void backgroundChanged(int height, int width, const QString &picturePath);
    void on_actionSave_triggered();
    void on_actionReset_triggered();
    void on_actionLoad_triggered();

private:
    void drawBackground();
    QList<FurnitureItem *> pieces() const;
    PlanDocument currentPlan() const;
    void applyPlan(const PlanDocument &plan);
    bool savePlan(const PlanDocument &plan, const QString &fileName);

    MainWindowForm *form;
    QStandardItemModel model;
    QGraphicsScene scene;
    int bgWidth = 0;        // room width in centimetres
    int bgHeight = 0;       // room height in centimetres
    QString bgPicture;
};
