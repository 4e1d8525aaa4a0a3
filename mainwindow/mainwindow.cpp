/*
 * The main window owns the catalogue model, a scene holding one room background item plus
 * furniture items, and three modal dialogs. The dialogs report back through done signals, which
 * are connected in the constructor. Add to view turns the selected catalogue row into a piece.
 * currentPlan captures the room fields, the catalogue rows and the pieces. applyPlan rebuilds the
 * model and the scene from a plan. Save and Load go through the plan file saver and loader, and
 * any problem is shown in a message box.
 */
#include "mainwindow.h"

#include "mainwindow/catalogue.h"
#include "mainwindow/mainwindowform.h"
#include "mainwindow/planfilemessages.h"
#include "plan/furnitureitem.h"
#include "plan/picturecache.h"
#include "planfile/planfileloader.h"
#include "planfile/planfilesaver.h"
#include "plan/roombackgrounditem.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QMessageBox>
#include <QTableView>

namespace {

const QString planFileSuffix = QStringLiteral(".sav");
// Every piece added from the catalogue starts here in scene units.
const QPointF newPiecePosition(200, 200);

// The dialog reports what the user confirmed through its done signal; the result of
// the run itself carries nothing.
void runModal(QDialog &dialog)
{
    dialog.setModal(true);
    dialog.exec();
}

void showError(QWidget *parent, const QString &text)
{
    QMessageBox::information(parent, QStringLiteral("Error"), text);
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent), form(new MainWindowForm)
{
    form->setupForm(this);

    Catalogue::setHeader(model);
    Catalogue::fillBuiltIn(model);
    // The model must be on the view before its columns can be hidden and sized.
    form->tableView->setModel(&model);
    Catalogue::applyViewSettings(form->tableView);

    connect(&defineNewItemDialog, &DefineNewItem::done, this, &MainWindow::newItemAdded);
    connect(&changeBackgroundDialog, &ChangeBackground::done, this,
            &MainWindow::backgroundChanged);

    // The default room is 1000 by 400 with a resource picture. It is drawn before the scene is
    // attached to the view.
    bgWidth = 1000;
    bgHeight = 400;
    bgPicture = QStringLiteral(":/Pictures/Pictures/background.png");
    drawBackground();
    form->graphicsView->setScene(&scene);
}

MainWindow::~MainWindow()
{
    delete form;
}

void MainWindow::drawBackground()
{
    // The scene takes ownership of the background item. The scene rect is fixed to the room, for
    // example 0,0 to 1000,400.
    scene.addItem(new RoomBackgroundItem(bgPicture, bgWidth, bgHeight, bgPictureFolder));
    scene.setSceneRect(0, 0, bgWidth, bgHeight);
}

QList<FurnitureItem *> MainWindow::pieces() const
{
    QList<FurnitureItem *> result;
    // The scene lists items topmost first. The dynamic_cast filter drops the room background, so
    // only pieces are returned.
    const QList<QGraphicsItem *> items = scene.items();
    for (QGraphicsItem *item : items) {
        if (auto *piece = dynamic_cast<FurnitureItem *>(item))
            result.append(piece);
    }
    return result;
}

void MainWindow::on_buttonRemoveFromList_clicked()
{
    const int row = form->tableView->currentIndex().row();
    // With no current index the row is -1, so nothing is removed.
    if (row >= 0 && row < model.rowCount())
        model.removeRow(row);
}

void MainWindow::on_buttonAddToList_clicked()
{
    runModal(defineNewItemDialog);
}

void MainWindow::on_buttonChangeBackground_clicked()
{
    runModal(changeBackgroundDialog);
}

void MainWindow::on_actionHelp_triggered()
{
    runModal(tutorialDialog);
}

void MainWindow::on_buttonAddToView_clicked()
{
    const int row = form->tableView->currentIndex().row();
    if (row < 0)
        return;
    const CatalogueEntry entry = Catalogue::entry(model, row);
    // A picture edited since it was last drawn shows its new state on the new piece.
    pictures.lookAgain();
    // toInt gives 0 for text that is not a whole number, for example "90.5", so such a row makes a
    // piece 0 wide.
    auto *piece = new FurnitureItem(entry.width.toInt(), entry.height.toInt(), 0,
                                    entry.picturePath, entry.name,
                                    Catalogue::planFolder(model, row));
    piece->setPos(newPiecePosition);
    scene.addItem(piece);
}

void MainWindow::newItemAdded(int height, int width, const QString &name,
                              const QString &picturePath)
{
    // The dialog reports height before width, but the row stores width first; swapping these two
    // would swap the columns.
    Catalogue::appendRow(model, {name, QString::number(width), QString::number(height),
                                 picturePath});
}

void MainWindow::backgroundChanged(int height, int width, const QString &picturePath)
{
    bgWidth = width;
    bgHeight = height;
    bgPicture = picturePath;
    // A picture chosen in the dialog is not searched for in an earlier loaded plan's folder.
    bgPictureFolder.clear();
    // Resetting removes every piece as well as redrawing the room at its new size.
    on_actionReset_triggered();
}

void MainWindow::on_actionReset_triggered()
{
    // Every item goes, the room picture too, and the room is drawn afresh, from its
    // files as they are now.
    scene.clear();
    pictures.lookAgain();
    drawBackground();
}

PlanDocument MainWindow::currentPlan() const
{
    PlanDocument plan;
    plan.roomWidth = bgWidth;
    plan.roomHeight = bgHeight;
    plan.roomPicture = bgPicture;
    // Catalogue rows are captured in model order and pieces topmost first, as pieces() returns
    // them.
    for (int row = 0; row < model.rowCount(); ++row)
        plan.catalogue.append(Catalogue::entry(model, row));
    for (const FurnitureItem *piece : pieces())
        plan.pieces.append(piece->placed());
    return plan;
}

void MainWindow::applyPlan(const PlanDocument &plan, const QString &planFolder)
{
    bgWidth = plan.roomWidth;
    bgHeight = plan.roomHeight;
    bgPicture = plan.roomPicture;
    bgPictureFolder = planFolder;

    // clear() drops the headers and column count too, which is why the header and view settings
    // are applied again.
    model.clear();
    Catalogue::setHeader(model);
    // Whole rows: setItem() on a shown model makes its view relayout every row per cell.
    for (const CatalogueEntry &entry : plan.catalogue)
        Catalogue::appendRow(model, entry, planFolder);
    Catalogue::applyViewSettings(form->tableView);

    // The reset must come before the pieces are added, because it empties the scene.
    on_actionReset_triggered();
    for (const PlacedPiece &placed : plan.pieces)
        scene.addItem(FurnitureItem::fromPlaced(placed, planFolder));
}

void MainWindow::on_actionSave_triggered()
{
    const QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save"),
                                                          QString(), QStringLiteral("*.sav"));
    // A cancelled dialog returns an empty name.
    if (fileName.isEmpty())
        return;
    savePlanFile(fileName);
}

void MainWindow::savePlanFile(const QString &typedName)
{
    // For example, "room" becomes "room.sav", while "room.sav" is left unchanged.
    const QString fileName =
            typedName.endsWith(planFileSuffix) ? typedName : typedName + planFileSuffix;
    PlanFileSaver saver;
    saver.save(currentPlan(), fileName);
    // A null message means there is nothing to report.
    if (const QString message = PlanFileMessages::forSave(saver.report()); !message.isNull())
        showError(this, message);
}

void MainWindow::on_actionLoad_triggered()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Load"),
                                                          QString(), QStringLiteral("*.sav"));
    loadPlanFile(fileName);
}

void MainWindow::loadPlanFile(const QString &fileName)
{
    // Nothing is applied unless the whole file reads as a plan, so choosing a picture
    // or another program's file by mistake leaves the work as it was.
    PlanFileLoader loader;
    const std::optional<PlanDocument> plan = loader.load(fileName);
    if (!plan) {
        showError(this, PlanFileMessages::forLoad(loader.report(), fileName));
        return;
    }
    // The plan's own absolute folder is where its pictures are looked for.
    applyPlan(*plan, QFileInfo(fileName).absolutePath());
}
