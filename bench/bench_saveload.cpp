#include "benchplan.h"
#include "benchwindow.h"
#include "pairedtiming.h"

#include "plan/furnitureitem.h"
#include "planfile/planfilereader.h"
#include "planfile/planfilewriter.h"
#include "plan/roombackgrounditem.h"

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
    void load_data();
    void load();
    void loadRatio();
    void loadLeavesDeferredWork();
    void save_data();
    void save();
    void saveRatio();

private:
    void floorLoad();
    void floorSave();
    QString path(const char *name) const { return directory.filePath(QLatin1String(name)); }

    QTemporaryDir directory;
    std::unique_ptr<BenchWindow> planner;
    QStandardItemModel floorModel;
    QGraphicsScene floorScene;
};

void BenchSaveLoad::initTestCase()
{
    QVERIFY(directory.isValid());
    QVERIFY(BenchPlan::write(BenchPlan::make(rowCount, pieceCount), path("plan.sav")));
    planner = std::make_unique<BenchWindow>();
    QVERIFY(planner->load(path("plan.sav")));
    floorLoad();
    BenchWindow::settle();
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

    floorModel.clear();
    floorModel.setHorizontalHeaderItem(0, new QStandardItem(QStringLiteral("Name")));
    floorModel.setHorizontalHeaderItem(1, new QStandardItem(QStringLiteral("Width [cm]")));
    floorModel.setHorizontalHeaderItem(2, new QStandardItem(QStringLiteral("Height [cm]")));
    for (const CatalogueEntry &entry : plan.catalogue) {
        floorModel.appendRow({new QStandardItem(entry.name), new QStandardItem(entry.width),
                              new QStandardItem(entry.height),
                              new QStandardItem(entry.picturePath)});
    }

    floorScene.clear();
    floorScene.addItem(new RoomBackgroundItem(plan.roomPicture, plan.roomWidth, plan.roomHeight));
    floorScene.setSceneRect(0, 0, plan.roomWidth, plan.roomHeight);
    for (const PlacedPiece &placed : plan.pieces)
        floorScene.addItem(FurnitureItem::fromPlaced(placed));
}

void BenchSaveLoad::floorSave()
{
    PlanDocument plan;
    plan.roomWidth = BenchPlan::roomWidth;
    plan.roomHeight = BenchPlan::roomHeight;
    plan.roomPicture = QStringLiteral(":/Pictures/Pictures/background.png");
    for (int row = 0; row < floorModel.rowCount(); ++row) {
        plan.catalogue.append({floorModel.item(row, 0)->text(), floorModel.item(row, 1)->text(),
                               floorModel.item(row, 2)->text(), floorModel.item(row, 3)->text()});
    }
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
    QVERIFY(planner->save(path("window.sav")));
    floorSave();
    QFile window(path("window.sav"));
    QFile floor(path("floor.sav"));
    QVERIFY(window.open(QIODevice::ReadOnly));
    QVERIFY(floor.open(QIODevice::ReadOnly));
    QCOMPARE(window.readAll(), floor.readAll());
    QCOMPARE(planner->table()->model()->rowCount(), rowCount);
}

void BenchSaveLoad::load_data()
{
    QTest::addColumn<bool>("window");
    QTest::newRow("window: Load, then the deferred work it leaves") << true;
    QTest::newRow("floor: read, model and scene, then deferred work") << false;
}

void BenchSaveLoad::load()
{
    QFETCH(bool, window);
    BenchWindow::settle();
    QBENCHMARK {
        if (window)
            planner->load(path("plan.sav"));
        else
            floorLoad();
        BenchWindow::settle();
    }
}

void BenchSaveLoad::loadRatio()
{
    PairedTiming timing(ratioRuns);
    timing.setFigure([this] { planner->load(path("plan.sav")); }, &BenchWindow::settle);
    timing.setFloor([this] { floorLoad(); }, &BenchWindow::settle);
    PairedTiming::report(QStringLiteral("load 10000 rows + 10000 pieces"), timing.measure(),
                         target);
    BenchWindow::settle();
}

void BenchSaveLoad::loadLeavesDeferredWork()
{
    // Not part of the ratio: what the event loop still has to do after each Load
    // returns, the first repaint of all pieces among it.
    QList<double> window;
    QList<double> floor;
    for (int run = 0; run < 3; ++run) {
        for (const bool isWindow : {true, false}) {
            BenchWindow::settle();
            if (isWindow)
                planner->load(path("plan.sav"));
            else
                floorLoad();
            QElapsedTimer timer;
            timer.start();
            BenchWindow::settle();
            (isWindow ? window : floor).append(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("After Load returns, its deferred work takes %.3f ms in the window "
                "(including the repaint) and %.3f ms for the floor\n",
                PairedTiming::median(window), PairedTiming::median(floor));
}

void BenchSaveLoad::save_data()
{
    QTest::addColumn<bool>("window");
    QTest::newRow("window: Save") << true;
    QTest::newRow("floor: gather from model and scene, write") << false;
}

void BenchSaveLoad::save()
{
    QFETCH(bool, window);
    BenchWindow::settle();
    QBENCHMARK {
        if (window)
            planner->save(path("window.sav"));
        else
            floorSave();
    }
}

void BenchSaveLoad::saveRatio()
{
    PairedTiming timing(ratioRuns);
    timing.setFigure([this] { planner->save(path("window.sav")); }, &BenchWindow::settle);
    timing.setFloor([this] { floorSave(); }, &BenchWindow::settle);
    PairedTiming::report(QStringLiteral("save 10000 rows + 10000 pieces"), timing.measure(),
                         target);
}

QTEST_MAIN(BenchSaveLoad)
#include "bench_saveload.moc"
