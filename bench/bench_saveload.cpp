#include "benchplan.h"
#include "pairedtiming.h"

#include "mainwindow/catalogue.h"
#include "plan/furnitureitem.h"
#include "plan/picturecache.h"
#include "plan/planscene.h"
#include "plan/roombackgrounditem.h"
#include "planfile/planfilereader.h"
#include "planfile/planfilewriter.h"
#include "support/planbytes.h"
#include "support/plannerwindow.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QSaveFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int rowCount = 10000;
constexpr int pieceCount = 10000;
constexpr int ratioRuns = 9;
constexpr double target = 1.5;

} // namespace

// Load and Save of a plan with 10,000 catalogue rows and 10,000 pieces through the
// shown main window, against the floor: the same file read into a PlanDocument and
// turned into the same model rows and scene items with no view attached, and for
// Save the same data gathered from such a model and scene and written the same way.
class BenchSaveLoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void floorHoldsWhatTheWindowHolds();
    void loadRatio();
    void loadLeavesDeferredWork();
    void saveRatio();

private:
    void floorLoad();
    void floorSave();
    QString path(const char *name) const { return directory.filePath(QLatin1String(name)); }

    QTemporaryDir directory;
    std::unique_ptr<PlannerWindow> planner;
    QStandardItemModel floorModel;
    PictureCache floorPictures;
    PlanScene floorScene{floorPictures};
};

void BenchSaveLoad::initTestCase()
{
    QVERIFY(directory.isValid());
    QVERIFY(PlanBytes::writeFile(BenchPlan::make(rowCount, pieceCount), path("plan.sav")));
    planner = std::make_unique<PlannerWindow>();
    planner->loadPastDialog(path("plan.sav"));
    floorLoad();
    PlannerWindow::settle();
}

void BenchSaveLoad::floorLoad()
{
    QFile file(path("plan.sav"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("The benchmark plan cannot be read.");
    PlanFileReader reader;
    const std::optional<PlanDocument> read = reader.read(&file);
    if (!read)
        qFatal("The benchmark plan is not a plan file.");
    const PlanDocument &plan = *read;

    // Pictures are looked for beside the plan file as the window looks for them.
    const QString planFolder = directory.path();
    floorModel.clear();
    Catalogue::setHeader(floorModel);
    for (const CatalogueEntry &entry : plan.catalogue)
        Catalogue::appendRow(floorModel, entry, planFolder);

    floorScene.clear();
    floorPictures.lookAgain();
    floorScene.addItem(new RoomBackgroundItem(plan.roomPicture, plan.roomWidth,
                                              plan.roomHeight, planFolder));
    floorScene.setSceneRect(0, 0, plan.roomWidth, plan.roomHeight);
    for (const PlacedPiece &placed : plan.pieces)
        floorScene.addItem(FurnitureItem::fromPlaced(placed, planFolder));
}

void BenchSaveLoad::floorSave()
{
    PlanDocument plan;
    plan.roomWidth = BenchPlan::roomWidth;
    plan.roomHeight = BenchPlan::roomHeight;
    plan.roomPicture = QStringLiteral(":/Pictures/Pictures/background.png");
    for (int row = 0; row < floorModel.rowCount(); ++row)
        plan.catalogue.append(Catalogue::entry(floorModel, row));
    const QList<QGraphicsItem *> items = floorScene.items();
    for (QGraphicsItem *item : items) {
        if (const auto *piece = dynamic_cast<FurnitureItem *>(item))
            plan.pieces.append(piece->placed());
    }
    // Written as the window writes, to a temporary file that replaces the old one.
    QSaveFile file(path("floor.sav"));
    PlanFileWriter writer;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || !writer.write(plan, &file)
        || !file.commit())
        qFatal("The floor could not write its file.");
}

void BenchSaveLoad::floorHoldsWhatTheWindowHolds()
{
    planner->savePastDialog(path("window.sav"));
    floorSave();
    QFile window(path("window.sav"));
    QFile floor(path("floor.sav"));
    QVERIFY(window.open(QIODevice::ReadOnly));
    QVERIFY(floor.open(QIODevice::ReadOnly));
    QCOMPARE(window.readAll(), floor.readAll());
    QCOMPARE(planner->table()->model()->rowCount(), rowCount);
}

void BenchSaveLoad::loadRatio()
{
    PairedTiming timing(ratioRuns);
    timing.setFigure([this] { planner->loadPastDialog(path("plan.sav")); },
                     &PlannerWindow::settle);
    timing.setFloor([this] { floorLoad(); }, &PlannerWindow::settle);
    PairedTiming::report(QStringLiteral("load 10000 rows + 10000 pieces"), timing.measure(),
                         target);
    PlannerWindow::settle();
}

void BenchSaveLoad::loadLeavesDeferredWork()
{
    // Not part of the ratio: what the event loop still has to do after each Load
    // returns, the first repaint of all pieces among it.
    QList<double> window;
    QList<double> floor;
    for (int run = 0; run < 3; ++run) {
        for (const bool isWindow : {true, false}) {
            PlannerWindow::settle();
            if (isWindow)
                planner->loadPastDialog(path("plan.sav"));
            else
                floorLoad();
            QElapsedTimer timer;
            timer.start();
            PlannerWindow::settle();
            (isWindow ? window : floor).append(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("After Load returns, its deferred work takes %.3f ms in the window "
                "(including the repaint) and %.3f ms for the floor\n",
                PairedTiming::median(window), PairedTiming::median(floor));
}

void BenchSaveLoad::saveRatio()
{
    PairedTiming timing(ratioRuns);
    timing.setFigure([this] { planner->savePastDialog(path("window.sav")); },
                     &PlannerWindow::settle);
    timing.setFloor([this] { floorSave(); }, &PlannerWindow::settle);
    PairedTiming::report(QStringLiteral("save 10000 rows + 10000 pieces"), timing.measure(),
                         target);
}

QTEST_MAIN(BenchSaveLoad)
#include "bench_saveload.moc"
