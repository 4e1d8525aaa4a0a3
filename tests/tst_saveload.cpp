#include "plan/furnitureitem.h"
#include "support/modaldriver.h"
#include "support/plannerwindow.h"
#include "support/viewinput.h"

#include <QAction>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

struct PieceState
{
    QString name;
    int width;
    int height;
    QString picturePath;
    QPointF pos;
    int layer;
    double zValue;
    double rotationAngle;
    double rotation;

    friend bool operator==(const PieceState &, const PieceState &) = default;
};

QString describe(const PieceState &piece)
{
    return QStringLiteral("%1 %2x%3 %4 at (%5, %6) layer %7 z %8 angle %9 rotation %10")
                           .arg(piece.name)
                           .arg(piece.width)
                           .arg(piece.height)
                           .arg(piece.picturePath)
                           .arg(piece.pos.x())
                           .arg(piece.pos.y())
                           .arg(piece.layer)
                           .arg(piece.zValue)
                           .arg(piece.rotationAngle)
                           .arg(piece.rotation);
}

QList<PieceState> pieceStates(const PlannerWindow &planner)
{
    QList<PieceState> states;
    for (const FurnitureItem *piece : planner.pieces()) {
        states.append({piece->name, piece->width, piece->height, piece->picturePath, piece->pos(),
                       piece->layer, piece->zValue(), piece->rotationAngle, piece->rotation()});
    }
    return states;
}

QList<QStringList> catalogueRows(const PlannerWindow &planner)
{
    QList<QStringList> rows;
    for (int row = 0; row < planner.model()->rowCount(); ++row)
        rows.append(planner.row(row));
    return rows;
}

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeFile(const QString &fileName, const QByteArray &data)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Saves through File > Save, typing the name into the real file dialog. Returns the
// text of the message box the command showed, or "<none>".
QString saveAs(PlannerWindow &planner, const QString &typedName)
{
    ModalDriver driver;
    QString message = QStringLiteral("<none>");
    driver.answerFileDialog(typedName);
    if (QFile::exists(typedName))
        driver.answerMessageBox(nullptr, nullptr, QMessageBox::Yes); // replace it
    driver.answerMessageBox(nullptr, &message);
    planner.action("actionSave")->trigger();
    [&] { QVERIFY(!driver.hasTimedOut()); }();
    return message;
}

// Loads through File > Load, picking the file in the real file dialog.
void load(PlannerWindow &planner, const QString &fileName)
{
    ModalDriver driver;
    driver.answerFileDialog(fileName);
    planner.action("actionLoad")->trigger();
    QVERIFY(driver.finished());
}

} // namespace

class TestSaveLoad : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void saveAtStartWritesRoomCatalogueAndNoPieces();
    void saveAppendsSuffixUnlessPresent_data();
    void saveAppendsSuffixUnlessPresent();
    void cancelledSaveWritesNothing();
    void saveReportsFileThatCannotBeOpened();
    void failedWriteKeepsEarlierFile();
    void textWithLineBreakIsRefused();
    void saveThenLoadGivesBackEverything();
    void loadedPiecesKeepReactingFromTheirState();
    void loadReplacesCatalogueAndKeepsViewSettings();
    void piecesOnOneLayerTradePlacesAfterReload();
    void cancelledLoadChangesNothing();
    void loadOfEmptyFileEmptiesEverything();

private:
    QTemporaryDir folder;
};

void TestSaveLoad::init()
{
    QVERIFY(folder.isValid());
}

void TestSaveLoad::saveAtStartWritesRoomCatalogueAndNoPieces()
{
    PlannerWindow planner;
    const QString name = folder.filePath("start");
    saveAs(planner, name);
    const QList<QByteArray> lines = contents(name + ".sav").split('\n');
    QCOMPARE(lines.size(), 4 + 18 * 4 + 2 + 1); // the last line feed ends the file
    QCOMPARE(lines.mid(0, 8), (QList<QByteArray>{"1000", "400", ":/Pictures/Pictures/background.png",
                                                 "18", "big shelf", "90", "30",
                                                 ":/Pictures/Pictures/big shelf.png"}));
    QCOMPARE(lines.at(76), QByteArray("--- "));
    QCOMPARE(lines.at(77), QByteArray("0"));
    QCOMPARE(lines.at(78), QByteArray());
}

void TestSaveLoad::saveAppendsSuffixUnlessPresent_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix") << "plan" << "plan.sav";
    QTest::newRow("suffix kept") << "plan.sav" << "plan.sav";
    QTest::newRow("suffix compared with case") << "plan.SAV" << "plan.SAV.sav";
    QTest::newRow("non-ASCII name") << "Wohnzimmer-größe" << "Wohnzimmer-größe.sav";
}

void TestSaveLoad::saveAppendsSuffixUnlessPresent()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir here;
    PlannerWindow planner;
    QCOMPARE(saveAs(planner, here.filePath(typed)), QStringLiteral("<none>"));
    QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList{written});
}

void TestSaveLoad::cancelledSaveWritesNothing()
{
    QTemporaryDir here;
    QVERIFY(QDir::setCurrent(here.path()));
    PlannerWindow planner;
    QCOMPARE(saveAs(planner, QString()), QStringLiteral("<none>"));
    QVERIFY(QDir(here.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestSaveLoad::saveReportsFileThatCannotBeOpened()
{
    PlannerWindow planner;
    QCOMPARE(saveAs(planner, folder.filePath("missing-folder/plan")),
             QStringLiteral("Error, could not open file for writing."));
}

void TestSaveLoad::failedWriteKeepsEarlierFile()
{
    QTemporaryDir here;
    PlannerWindow planner;
    const QString name = here.filePath("kept.sav");
    QVERIFY(writeFile(name, "an earlier plan\n"));
    for (int i = 0; i < 500; ++i)
        planner.addToPlan(17);

    // A disk that fills up: files of this process may not grow past 4 KiB.
    rlimit previous;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &previous); });
    const auto ignoreSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    const QString message = saveAs(planner, name);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, ignoreSignal);

    QVERIFY2(message.startsWith("Error, could not write the file."), qPrintable(message));
    QCOMPARE(contents(name), QByteArray("an earlier plan\n"));
    QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList{"kept.sav"});
}

void TestSaveLoad::textWithLineBreakIsRefused()
{
    PlannerWindow planner;
    const QString name = folder.filePath("broken.sav");
    QVERIFY(writeFile(name, "an earlier plan\n"));
    QMetaObject::invokeMethod(&planner.window, "newItemAdded", Q_ARG(int, 50), Q_ARG(int, 60),
                              Q_ARG(QString, "two\nlines"), Q_ARG(QString, "/pictures/x.png"));
    const QString message = saveAs(planner, name);
    QVERIFY2(message.contains("line break"), qPrintable(message));
    QCOMPARE(contents(name), QByteArray("an earlier plan\n"));
}

void TestSaveLoad::saveThenLoadGivesBackEverything()
{
    PlannerWindow planner;
    planner.changeRoom(350, 720, ":/Pictures/Pictures/sofa.jpeg");
    QMetaObject::invokeMethod(&planner.window, "newItemAdded", Q_ARG(int, 50), Q_ARG(int, 60),
                              Q_ARG(QString, " Kücheñ 椅子 "), Q_ARG(QString, "/Bilder/größe.png"));
    planner.makeCurrent(0);
    planner.press("buttonRemoveFromList");

    QGraphicsView *view = planner.view();
    FurnitureItem *chair = planner.addToPlan(0);
    ViewInput::press(view, Qt::LeftButton, {200, 200});
    ViewInput::move(view, {153.5, 80});
    ViewInput::release(view, Qt::LeftButton, {153.5, 80});
    chair->setPos(153.5, 80.25); // a fraction the mouse cannot reach
    for (int step = 0; step < 24; ++step)
        ViewInput::wheel(view, 120, chair->pos()); // one and a half turns: 540
    FurnitureItem *far = planner.addToPlan(17);
    far->setPos(-1234.5, 98765);
    FurnitureItem *raised = planner.addToPlan(18);
    ViewInput::click(view, Qt::MiddleButton, {200, 200});
    ViewInput::click(view, Qt::MiddleButton, {200, 200});
    ViewInput::wheel(view, -15, {200, 200});
    QCOMPARE(raised->layer, 2);
    planner.addToPlan(4)->setPos(0, 120);

    const QList<PieceState> pieces = pieceStates(planner);
    const QList<QStringList> rows = catalogueRows(planner);
    const QString name = folder.filePath("round.sav");
    QCOMPARE(saveAs(planner, name), QStringLiteral("<none>"));

    planner.action("actionReset")->trigger();
    planner.changeRoom(100, 100, ":/Pictures/Pictures/background.png");
    load(planner, name);

    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 720, 350));
    QCOMPARE(catalogueRows(planner), rows);
    // Pieces of different layers keep their stacking; each keeps every value.
    QCOMPARE(pieceStates(planner).size(), pieces.size());
    for (const PieceState &piece : pieces)
        QVERIFY2(pieceStates(planner).contains(piece), qPrintable(describe(piece)));

    // Saved again, the file holds the same lines; only pieces that share a layer
    // trade places, since the reader adds the topmost one first.
    const QString again = folder.filePath("again.sav");
    saveAs(planner, again);
    const QList<QByteArray> before = contents(name).split('\n');
    const QList<QByteArray> after = contents(again).split('\n');
    const qsizetype header = 4 + 4 * rows.size() + 2;
    QCOMPARE(after.mid(0, header), before.mid(0, header));
    const auto records = [header](const QList<QByteArray> &lines) {
        QList<QList<QByteArray>> pieces;
        for (qsizetype at = header; at + 8 <= lines.size(); at += 8)
            pieces.append(lines.mid(at, 8));
        std::sort(pieces.begin(), pieces.end());
        return pieces;
    };
    QCOMPARE(records(after).size(), 4);
    QCOMPARE(records(after), records(before));
}

void TestSaveLoad::loadedPiecesKeepReactingFromTheirState()
{
    const QString name = folder.filePath("turned.sav");
    QVERIFY(writeFile(name, "1000\n400\n:/Pictures/Pictures/background.png\n0\n--- \n2\n"
                            "stool\n35\n35\n:/Pictures/Pictures/stool.png\n600\n300\n0\n67.5\n"
                            "chair\n40\n40\n:/Pictures/Pictures/chair.png\n200\n200\n2\n0\n"));
    PlannerWindow planner;
    load(planner, name);
    QCOMPARE(planner.pieces().size(), 2);

    ViewInput::wheel(planner.view(), 120, {600, 300});
    ViewInput::click(planner.view(), Qt::MiddleButton, {200, 200});
    const QList<PieceState> states = pieceStates(planner);
    const auto stool = std::find_if(states.begin(), states.end(),
                                    [](const PieceState &p) { return p.name == "stool"; });
    const auto chair = std::find_if(states.begin(), states.end(),
                                    [](const PieceState &p) { return p.name == "chair"; });
    QCOMPARE(stool->rotationAngle, 90.0);
    QCOMPARE(stool->rotation, 90.0);
    QCOMPARE(chair->layer, 0);
    QCOMPARE(chair->zValue, 0.0);
}

void TestSaveLoad::loadReplacesCatalogueAndKeepsViewSettings()
{
    const QString name = folder.filePath("catalogue.sav");
    QVERIFY(writeFile(name, "300\n200\n:/Pictures/Pictures/yoga.png\n1\nmat\n180\n60\n"
                            ":/Pictures/Pictures/yoga.png\n--- \n0\n"));
    PlannerWindow planner;
    planner.addToPlan(1);
    load(planner, name);

    QCOMPARE(planner.model()->rowCount(), 1);
    QCOMPARE(planner.row(0), (QStringList{"mat", "180", "60", ":/Pictures/Pictures/yoga.png"}));
    QCOMPARE(planner.model()->horizontalHeaderItem(2)->text(), QStringLiteral("Height [cm]"));
    QVERIFY(!planner.model()->horizontalHeaderItem(3));
    QTableView *table = planner.table();
    QVERIFY(table->isColumnHidden(3));
    QCOMPARE(table->columnWidth(0), 120);
    QCOMPARE(table->columnWidth(1), 90);
    QCOMPARE(table->columnWidth(2), 90);
    QCOMPARE(planner.scene()->items().size(), 1);
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 300, 200));
    QVERIFY(planner.renderRoom(QRectF(0, 0, 300, 200)).pixel(150, 100) != qRgb(0, 0, 0));
}

void TestSaveLoad::piecesOnOneLayerTradePlacesAfterReload()
{
    PlannerWindow planner;
    FurnitureItem *lower = planner.addToPlan(1);
    FurnitureItem *upper = planner.addToPlan(3);
    QCOMPARE(planner.pieces(), (QList<FurnitureItem *>{upper, lower}));
    const QString name = folder.filePath("stack.sav");
    saveAs(planner, name);
    load(planner, name);
    const QList<FurnitureItem *> pieces = planner.pieces();
    QCOMPARE(pieces.size(), 2);
    QCOMPARE(pieces.first()->name, QStringLiteral("chair"));
    QCOMPARE(pieces.last()->name, QStringLiteral("couch"));
}

void TestSaveLoad::cancelledLoadChangesNothing()
{
    PlannerWindow planner;
    planner.addToPlan(1);
    ModalDriver driver;
    QString title;
    QString text;
    driver.answerFileDialog(QString());
    driver.answerMessageBox(&title, &text);
    planner.action("actionLoad")->trigger();
    QVERIFY(driver.finished());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Could not read the file."));
    QCOMPARE(planner.model()->rowCount(), 18);
    QCOMPARE(planner.pieces().size(), 1);
}

void TestSaveLoad::loadOfEmptyFileEmptiesEverything()
{
    const QString name = folder.filePath("empty.sav");
    QVERIFY(writeFile(name, ""));
    PlannerWindow planner;
    planner.addToPlan(1);
    load(planner, name);
    QCOMPARE(planner.model()->rowCount(), 0);
    QCOMPARE(planner.model()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(planner.scene()->items().size(), 1);
    QVERIFY(planner.pieces().isEmpty());
    QVERIFY(!planner.view()->grab().isNull());
}

QTEST_MAIN(TestSaveLoad)
#include "tst_saveload.moc"
