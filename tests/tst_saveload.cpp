#include "plan/furnitureitem.h"
#include "support/filebytes.h"
#include "support/mainwindowaccess.h"
#include "support/modaldriver.h"
#include "support/plancomparison.h"
#include "support/plannerwindow.h"
#include "support/viewinput.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// Runs one case of this test program again in a child process as the unprivileged
// user nobody, dropped to with setpriv (util-linux), and fails if the case fails there.
// The child runs from a copy in a folder that anyone may read, since nobody may not
// reach the build folder (a clone under /root, say), and it keeps its temporary files
// in a folder that anyone may write.
void runAsNobody(const QString &testCase)
{
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(shared.path(), everyone));
    const QString program = shared.filePath("tst_saveload");
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    const QString scratch = shared.filePath("scratch");
    QVERIFY(QDir().mkdir(scratch));
    QVERIFY(QFile::setPermissions(scratch, everyone | QFile::WriteGroup | QFile::WriteOther));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", scratch);
    environment.insert("TMPDIR", scratch);
    environment.remove("XDG_RUNTIME_DIR");
    // In a sanitizer build the leak checker would need its suppressions file, which
    // nobody may not be able to read either; this process checks the same code for leaks.
    environment.remove("LSAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":detect_leaks=0");

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start("setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program, testCase});
    QVERIFY2(child.waitForFinished(90000), qPrintable(child.errorString()));
    const QString output = QString::fromLocal8Bit(child.readAll());
    // Without the platform's warnings, which would crowd the failure out of the report.
    const QString report = output.split('\n').filter(QRegularExpression("^(?!QWARN)")).join('\n');
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(report));
    // It ran that very case, as nobody, rather than failing to start or passing nothing.
    const QString passed = QStringLiteral("PASS   : TestSaveLoad::%1(%2)")
                                   .arg(testCase.section(':', 0, 0), testCase.section(':', 1));
    QVERIFY2(output.contains(passed), qPrintable(report));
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
    void saveIntoFolderWithoutWritePermission_data();
    void saveIntoFolderWithoutWritePermission();
    void textWithLineBreakIsRefused();
    void saveThenLoadGivesBackEverything();
    void loadedPiecesKeepReactingFromTheirState();
    void loadReplacesCatalogueAndKeepsViewSettings();
    void piecesOnOneLayerTradePlacesAfterReload();
    void cancelledLoadChangesNothing();
    void loadOfEmptyFileEmptiesEverything();
    void loadOfFileThatIsNoPlanChangesNothing_data();
    void loadOfFileThatIsNoPlanChangesNothing();
    void loadOfPathThatIsNoFileChangesNothing_data();
    void loadOfPathThatIsNoFileChangesNothing();
    void windowsEncodedPlanLoadsWithAccentsAndSavesAsUtf8();
    void pictureColumnStaysHiddenWhenCatalogueIsRefilled_data();
    void pictureColumnStaysHiddenWhenCatalogueIsRefilled();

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
    const QList<QByteArray> lines = FileBytes::read(name + ".sav").split('\n');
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
    QVERIFY(FileBytes::write(name, "an earlier plan\n"));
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
    QCOMPARE(FileBytes::read(name), QByteArray("an earlier plan\n"));
    QCOMPARE(QDir(here.path()).entryList(QDir::Files), QStringList{"kept.sav"});
}

void TestSaveLoad::saveIntoFolderWithoutWritePermission_data()
{
    QTest::addColumn<QByteArray>("earlier"); // the file before the save; null: none
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<QString>("message");

    const QByteArray plan = "an earlier plan\n";
    const QString refused = QStringLiteral("Error, could not open file for writing.");
    QTest::newRow("writable file written in place") << plan << true << "<none>";
    QTest::newRow("read-only file kept") << plan << false << refused;
    QTest::newRow("new file refused") << QByteArray() << true << refused;
}

// The folder takes no new file, so no temporary file can be made beside the plan; a
// file there that the user may write is written in place, as a plain write would.
void TestSaveLoad::saveIntoFolderWithoutWritePermission()
{
    // Permissions do not bind root, and CI runs as root: the case then runs as nobody.
    if (geteuid() == 0) {
        runAsNobody(QStringLiteral("saveIntoFolderWithoutWritePermission:")
                    + QString::fromUtf8(QTest::currentDataTag()));
        return;
    }
    QFETCH(QByteArray, earlier);
    QFETCH(bool, fileWritable);
    QFETCH(QString, message);

    QTemporaryDir here;
    const QString locked = here.filePath("locked");
    QVERIFY(QDir().mkdir(locked));
    const QString name = locked + "/plan.sav";
    const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    const auto lockedFolder = readable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (!earlier.isNull()) {
        QVERIFY(FileBytes::write(name, earlier));
        QVERIFY(QFile::setPermissions(name, fileWritable ? readable | QFile::WriteOwner : readable));
    }
    QVERIFY(QFile::setPermissions(locked, lockedFolder));
    const auto unlock = qScopeGuard(
            [&] { QFile::setPermissions(locked, lockedFolder | QFile::WriteOwner); });
    QVERIFY2(!QFile(locked + "/probe").open(QIODevice::WriteOnly), "the folder is not locked");

    PlannerWindow planner;
    planner.addToPlan(3);
    const QString elsewhere = here.filePath("elsewhere.sav");
    QCOMPARE(saveAs(planner, elsewhere), QStringLiteral("<none>"));
    QCOMPARE(saveAs(planner, name), message);

    if (message == "<none>")
        QCOMPARE(FileBytes::read(name), FileBytes::read(elsewhere));
    else if (!earlier.isNull())
        QCOMPARE(FileBytes::read(name), earlier);
    const QStringList left = earlier.isNull() ? QStringList() : QStringList{"plan.sav"};
    QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), left);
}

void TestSaveLoad::textWithLineBreakIsRefused()
{
    PlannerWindow planner;
    const QString name = folder.filePath("broken.sav");
    QVERIFY(FileBytes::write(name, "an earlier plan\n"));
    MainWindowAccess::addEntry(planner.window, 50, 60, "two\nlines", "/pictures/x.png");
    const QString message = saveAs(planner, name);
    QVERIFY2(message.contains("line break"), qPrintable(message));
    QCOMPARE(FileBytes::read(name), QByteArray("an earlier plan\n"));
}

void TestSaveLoad::saveThenLoadGivesBackEverything()
{
    PlannerWindow planner;
    planner.changeRoom(350, 720, ":/Pictures/Pictures/sofa.jpeg");
    MainWindowAccess::addEntry(planner.window, 50, 60, " Kücheñ 椅子 ", "/Bilder/größe.png");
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

    const PlanDocument saved = planner.plan();
    QCOMPARE(planner.pieceShowingOtherwise(), QString());
    const QString name = folder.filePath("round.sav");
    QCOMPARE(saveAs(planner, name), QStringLiteral("<none>"));

    planner.action("actionReset")->trigger();
    planner.changeRoom(100, 100, ":/Pictures/Pictures/background.png");
    planner.load(name);

    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 720, 350));
    const PlanDocument loaded = planner.plan();
    QCOMPARE(loaded.catalogue, saved.catalogue);
    // Pieces of different layers keep their stacking; each keeps every value, and
    // shows its layer and turn as it did.
    QCOMPARE(loaded.pieces.size(), saved.pieces.size());
    for (const PlacedPiece &piece : saved.pieces)
        QVERIFY2(loaded.pieces.contains(piece), qPrintable(PlanComparison::describe(piece)));
    QCOMPARE(planner.pieceShowingOtherwise(), QString());

    // Saved again, the file holds the same lines; only pieces that share a layer
    // trade places, since the reader adds the topmost one first.
    const QString again = folder.filePath("again.sav");
    saveAs(planner, again);
    const QList<QByteArray> before = FileBytes::read(name).split('\n');
    const QList<QByteArray> after = FileBytes::read(again).split('\n');
    const qsizetype header = 4 + 4 * saved.catalogue.size() + 2;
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
    QVERIFY(FileBytes::write(name, "1000\n400\n:/Pictures/Pictures/background.png\n0\n--- \n2\n"
                            "stool\n35\n35\n:/Pictures/Pictures/stool.png\n600\n300\n0\n67.5\n"
                            "chair\n40\n40\n:/Pictures/Pictures/chair.png\n200\n200\n2\n0\n"));
    PlannerWindow planner;
    planner.load(name);
    QCOMPARE(planner.pieces().size(), 2);

    ViewInput::wheel(planner.view(), 120, {600, 300});
    ViewInput::click(planner.view(), Qt::MiddleButton, {200, 200});
    const QList<FurnitureItem *> pieces = planner.pieces();
    const auto named = [&pieces](const QString &name) -> const FurnitureItem * {
        const auto found = std::find_if(pieces.begin(), pieces.end(),
                                        [&name](const FurnitureItem *piece) { return piece->name == name; });
        return found == pieces.end() ? nullptr : *found;
    };
    const FurnitureItem *stool = named("stool");
    const FurnitureItem *chair = named("chair");
    QVERIFY(stool && chair);
    QCOMPARE(stool->rotationAngle, 90.0);
    QCOMPARE(stool->rotation(), 90.0);
    QCOMPARE(chair->layer, 0);
    QCOMPARE(chair->zValue(), 0.0);
}

void TestSaveLoad::loadReplacesCatalogueAndKeepsViewSettings()
{
    const QString name = folder.filePath("catalogue.sav");
    QVERIFY(FileBytes::write(name, "300\n200\n:/Pictures/Pictures/yoga.png\n1\nmat\n180\n60\n"
                            ":/Pictures/Pictures/yoga.png\n--- \n0\n"));
    PlannerWindow planner;
    planner.addToPlan(1);
    planner.load(name);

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
    planner.load(name);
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
    QVERIFY(FileBytes::write(name, ""));
    PlannerWindow planner;
    planner.addToPlan(1);
    planner.load(name);
    QCOMPARE(planner.model()->rowCount(), 0);
    QCOMPARE(planner.model()->horizontalHeaderItem(0)->text(), QStringLiteral("Name"));
    QCOMPARE(planner.scene()->items().size(), 1);
    QVERIFY(planner.pieces().isEmpty());
    // A room of 0 x 0 without a picture: the view shows nothing but its background.
    const QImage shown = planner.view()->viewport()->grab().toImage();
    QImage background(shown.size(), shown.format());
    background.fill(QColor(195, 194, 202));
    QCOMPARE(shown, background);
}

void TestSaveLoad::loadOfFileThatIsNoPlanChangesNothing_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");

    QFile photo(":/Pictures/Pictures/sofa.jpeg");
    QVERIFY(photo.open(QIODevice::ReadOnly));
    QTest::newRow("photo") << "holiday.jpeg" << photo.readAll();
    QTest::newRow("another program's save file")
        << "game.sav" << QByteArray("SAVEGAME\x01\x00\x00\x00level 3\nlives 2\n", 27);
    QByteArray nul = "1000\n400\n:/Pictures/Pictures/background.png\n0\n--- \n0\n";
    nul.insert(5, '\0');
    QTest::newRow("plan with a NUL byte") << "damaged.sav" << nul;
}

void TestSaveLoad::loadOfFileThatIsNoPlanChangesNothing()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    const QString name = folder.filePath(fileName);
    QVERIFY(FileBytes::write(name, bytes));

    PlannerWindow planner;
    planner.changeRoom(300, 700, ":/Pictures/Pictures/sofa.jpeg");
    planner.makeCurrent(0);
    planner.press("buttonRemoveFromList");
    planner.addToPlan(2)->setPos(350, 120);
    const PlanDocument plan = planner.plan();
    QCOMPARE(planner.pieceShowingOtherwise(), QString());
    const QImage room = planner.renderRoom(QRectF(0, 0, 700, 300));

    ModalDriver driver;
    QString title;
    QString text;
    driver.answerFileDialog(name);
    driver.answerMessageBox(&title, &text);
    planner.action("actionLoad")->trigger();
    QVERIFY(driver.finished());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Could not load \"%1\": it is not a plan file.").arg(fileName));

    QCOMPARE(planner.plan(), plan);
    QCOMPARE(planner.pieceShowingOtherwise(), QString());
    QCOMPARE(planner.scene()->sceneRect(), QRectF(0, 0, 700, 300));
    QCOMPARE(planner.renderRoom(QRectF(0, 0, 700, 300)), room);
    QCOMPARE(FileBytes::read(name), bytes);
}

void TestSaveLoad::loadOfPathThatIsNoFileChangesNothing_data()
{
    QTest::addColumn<QString>("path");
    const QString pipe = folder.filePath("pipe.sav");
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QTest::newRow("named pipe") << pipe;
    QTest::newRow("folder") << folder.path();
    QTest::newRow("endless device") << QStringLiteral("/dev/zero");
}

void TestSaveLoad::loadOfPathThatIsNoFileChangesNothing()
{
    // Opening a pipe would block until a writer comes: the planner would hang for good.
    QFETCH(QString, path);
    PlannerWindow planner;
    planner.addToPlan(3);
    ModalDriver driver;
    QString title;
    QString text;
    driver.answerMessageBox(&title, &text);
    planner.loadPastDialog(path);
    QVERIFY(driver.finished());
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("Could not read the file."));
    QCOMPARE(planner.model()->rowCount(), 18);
    QCOMPARE(planner.pieces().size(), 1);
}

void TestSaveLoad::windowsEncodedPlanLoadsWithAccentsAndSavesAsUtf8()
{
    // Written where the system's encoding was Windows-1252: "ü" is the one byte FC
    // and "€" the byte 80.
    const QByteArray windows = "1000\n400\n/home/j\xfcrgen/K\xfc" "che.png\n1\n"
                               "K\xfc" "chentisch \x80\n120\n80\n/home/j\xfcrgen/tisch.png\n--- \n1\n"
                               "K\xfc" "chentisch \x80\n120\n80\n/home/j\xfcrgen/tisch.png\n"
                               "300\n200\n0\n0\n";
    const QString name = folder.filePath("kueche.sav");
    QVERIFY(FileBytes::write(name, windows));

    PlannerWindow planner;
    planner.load(name);
    const QString table = QStringLiteral("K\u00fcchentisch \u20ac");
    const QString picture = QStringLiteral("/home/j\u00fcrgen/tisch.png");
    QCOMPARE(planner.plan().catalogue, (QList<CatalogueEntry>{{table, "120", "80", picture}}));
    QCOMPARE(planner.pieces().size(), 1);
    QCOMPARE(planner.pieces().first()->name, table);

    const QString again = folder.filePath("again.sav");
    QCOMPARE(saveAs(planner, again), QStringLiteral("<none>"));
    QByteArray utf8 = windows;
    utf8.replace("\xfc", "\xc3\xbc").replace("\x80", "\xe2\x82\xac");
    QCOMPARE(FileBytes::read(again), utf8);
}

void TestSaveLoad::pictureColumnStaysHiddenWhenCatalogueIsRefilled_data()
{
    // Each way of emptying the catalogue, then a way of filling it again.
    QTest::addColumn<QByteArray>("loaded"); // loaded first; null: nothing loaded
    QTest::addColumn<bool>("removeEveryRow");
    QTest::addColumn<bool>("loadRowsAfter"); // refilled by Load, else by a new item

    const QByteArray noRows = "1000\n400\n:/Pictures/Pictures/background.png\n0\n--- \n0\n";
    const QByteArray twoRows = "1000\n400\n:/Pictures/Pictures/background.png\n2\n"
                               "chair\n40\n40\n:/Pictures/Pictures/chair.png\n"
                               "couch\n170\n80\n:/Pictures/Pictures/couch.png\n--- \n0\n";
    QTest::newRow("file without rows, then a new item") << noRows << false << false;
    QTest::newRow("empty file, then a new item") << QByteArray("") << false << false;
    QTest::newRow("every row removed, then a new item") << QByteArray() << true << false;
    QTest::newRow("loaded rows all removed, then a new item") << twoRows << true << false;
    QTest::newRow("file without rows, then a file with rows") << noRows << false << true;
}

void TestSaveLoad::pictureColumnStaysHiddenWhenCatalogueIsRefilled()
{
    QFETCH(QByteArray, loaded);
    QFETCH(bool, removeEveryRow);
    QFETCH(bool, loadRowsAfter);
    const QString picture = folder.filePath("crib.png");
    QVERIFY(QImage(":/Pictures/Pictures/babybed.jpg").save(picture));

    PlannerWindow planner;
    if (!loaded.isNull()) {
        const QString first = folder.filePath("first.sav");
        QVERIFY(FileBytes::write(first, loaded));
        planner.load(first);
    }
    while (removeEveryRow && planner.model()->rowCount() > 0) {
        planner.makeCurrent(0);
        planner.press("buttonRemoveFromList");
    }
    QCOMPARE(planner.model()->rowCount(), 0);

    CatalogueEntry expected;
    if (loadRowsAfter) {
        const QString rows = folder.filePath("rows.sav");
        QVERIFY(FileBytes::write(rows, "1000\n400\n:/Pictures/Pictures/background.png\n1\n"
                                "mat\n180\n60\n:/Pictures/Pictures/yoga.png\n--- \n0\n"));
        planner.load(rows);
        expected = {"mat", "180", "60", ":/Pictures/Pictures/yoga.png"};
    } else {
        QVERIFY(planner.addNewItem("crib", 120, 80, picture));
        expected = {"crib", "80", "120", picture};
    }

    QCOMPARE(planner.plan().catalogue, QList<CatalogueEntry>{expected});
    QTableView *table = planner.table();
    QHeaderView *header = table->horizontalHeader();
    QVERIFY(table->isColumnHidden(3));
    QCOMPARE(header->count() - header->hiddenSectionCount(), 3);
    QCOMPARE(table->columnWidth(0), 120);
    QCOMPARE(table->columnWidth(1), 90);
    QCOMPARE(table->columnWidth(2), 90);
}

QTEST_MAIN(TestSaveLoad)
#include "tst_saveload.moc"
