/*
 * Checks how the planner draws the pictures of a plan file that has been moved. A stored path that
 * names a readable file is used as it is; otherwise the file is looked for beside the plan, while
 * the window and any saved file keep every path exactly as stored. Each case writes a plan through
 * PlanBytes into a Trip folder, loads it through the window, and renders the room, a piece, or a
 * piece added from a catalogue row. The rendered area is compared against a single colour with
 * firstPixelOtherThan, whose empty result means every pixel matched. The last tests call
 * PictureLocator directly, for the path it picks and for when it looks files up.
 */
#include "plan/picturelocator.h"
#include "support/filebytes.h"
#include "support/picturefixtures.h"
#include "support/mainwindowaccess.h"
#include "support/planbytes.h"
#include "support/plannerwindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using PictureFixtures::firstPixelOtherThan;

namespace {

// Each place a picture can come from has its own colour, so the render tells which file was drawn.
const QColor besideThePlan(30, 200, 30);
const QColor whereItPoints(220, 30, 30);
const QColor editedLater(30, 30, 220);
// What renderRoom leaves wherever no picture is drawn.
const QColor nothingDrawn(Qt::black);

// What a stored picture path is drawn as: the room, a piece on the plan, or a
// catalogue row that is then added to the plan.
enum class Target { Room, Piece, Row };

// Non-square throughout, so that a picture stretched the wrong way leaves a gap.
constexpr int roomWidth = 900;
constexpr int roomHeight = 350;
const QRectF roomArea(0, 0, roomWidth, roomHeight);
const QRectF pieceArea(115, 160, 170, 80); // a 170 x 80 piece centred on (200, 200)
// 60 by 24 matches the ratio of neither the 900 by 350 room nor the 170 by 80 piece, so only a
// picture stretched to each area fills it.
const QSize pictureSize(60, 24);

// A plan showing the picture path only as the target, on a room without a picture
// otherwise.
PlanDocument planShowing(const QString &picture, Target target)
{
    // A 900 by 350 room with no picture unless the room is the target.
    PlanDocument plan;
    plan.roomWidth = roomWidth;
    plan.roomHeight = roomHeight;
    switch (target) {
    case Target::Room:
        plan.roomPicture = picture;
        break;
    case Target::Piece:
        // One 170 by 80 piece at (200, 200), on layer 0 and unrotated.
        plan.pieces = {{QStringLiteral("sofa"), 170, 80, picture, QPointF(200, 200), 0, 0}};
        break;
    case Target::Row:
        // A single catalogue row of width "170" and height "80", which becomes the same piece as
        // Target::Piece once added from row 0.
        plan.catalogue = {{QStringLiteral("sofa"), QStringLiteral("170"), QStringLiteral("80"),
                           picture}};
        break;
    }
    return plan;
}

QRectF areaOf(Target target)
{
    // A room is drawn over the whole room; a piece, or a piece added from a row, over the piece's
    // rectangle.
    return target == Target::Room ? roomArea : pieceArea;
}

// A picture of one colour at path, its folder made as needed.
bool putPicture(const QString &path, const QColor &colour, const QSize &size = pictureSize)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    // The folder is made first, and && skips the save if that fails; the picture is saved as PNG
    // whatever suffix the path has.
    return QDir().mkpath(QFileInfo(path).absolutePath()) && picture.save(path, "PNG");
}

// A folder for one trip: the plan file in plans/, and room for pictures beside it.
struct Trip
{
    // The plan sits one level down in plans/, so that a relative path going up, such as
    // ../shared/lamp.png, still resolves inside the temporary folder.
    QString planFolder() const { return folder.filePath(QStringLiteral("plans")); }
    QString planFile() const { return planFolder() + QStringLiteral("/plan.sav"); }
    // A path beside the plan file, relative to its folder.
    QString beside(const QString &relative) const
    {
        // cleanPath folds "..", so beside("../shared/lamp.png") gives folder/shared/lamp.png. On
        // POSIX it leaves backslashes alone, so "pics\\lamp.png" stays a single file name.
        return QDir::cleanPath(planFolder() + QLatin1Char('/') + relative);
    }
    bool write(const PlanDocument &plan) const
    {
        // Creates plans/ before writing the file, and fails if either step fails.
        return QDir().mkpath(planFolder()) && PlanBytes::writeFile(plan, planFile());
    }

    // Removed with its contents when the Trip goes out of scope, so each test row starts with an
    // empty folder.
    QTemporaryDir folder;
};

} // namespace

// Lets Target be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Target)

// Plans copied with their pictures to another folder or machine, where the picture
// paths they store name nothing: the pictures are found beside the plan file.
class TestMovedPlans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesAreFoundBesideThePlan_data();
    void picturesAreFoundBesideThePlan();
    void pictureWhereThePathPointsWins_data();
    void pictureWhereThePathPointsWins();
    void whatIsNoPictureBesideThePlanDrawsNothing_data();
    void whatIsNoPictureBesideThePlanDrawsNothing();
    void pictureFoundBesideThePlanIsDrawnAfreshWhenEdited_data();
    void pictureFoundBesideThePlanIsDrawnAfreshWhenEdited();
    void pathsChosenAfterTheLoadAreTakenAsChosen_data();
    void pathsChosenAfterTheLoadAreTakenAsChosen();
    void saveAfterLoadWritesTheStoredPathsUnchanged();
    void locatorGivesThePathToDrawFrom_data();
    void locatorGivesThePathToDrawFrom();
    void locatorLooksEachPathUpOnce();

private:
    // Loads the plan file through File > Load and draws the target: for a catalogue
    // row, a piece just added from it.
    static QImage loadAndDraw(PlannerWindow &planner, const QString &planFile, Target target);
    static void addTargetColumn();

    // Pictures where a plan's paths point on this machine; gone/ never holds any.
    QTemporaryDir elsewhere;
};

void TestMovedPlans::initTestCase()
{
    QVERIFY(elsewhere.isValid());
    // kept/sofa.png is made once for all tests; it is the readable file that stored paths under
    // kept/ name.
    QVERIFY(putPicture(elsewhere.filePath("kept/sofa.png"), whereItPoints));
}

QImage TestMovedPlans::loadAndDraw(PlannerWindow &planner, const QString &planFile,
                                   Target target)
{
    planner.load(planFile);
    // A catalogue row draws nothing until a piece is made from it, so row 0 is added to the plan
    // first.
    if (target == Target::Row)
        planner.addToPlan(0);
    return planner.renderRoom(areaOf(target));
}

void TestMovedPlans::addTargetColumn()
{
    QTest::addColumn<Target>("target");
}

void TestMovedPlans::picturesAreFoundBesideThePlan_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("found"); // where the picture lies, from the plan's folder
    addTargetColumn();

    // Each stored path names nothing here; the third field is where the picture is put, relative
    // to the plan's folder. Windows and POSIX absolute paths fall back to their file name, while
    // relative paths stay relative, with backslashes read as separators.
    const QList<std::tuple<const char *, QString, QString>> paths = {
        {"POSIX absolute", elsewhere.filePath("gone/Pictures/sofa.png"), "sofa.png"},
        {"Windows absolute", "C:\\Users\\someone\\Pictures\\sofa.png", "sofa.png"},
        {"Windows absolute on another drive", "D:\\Plans\\room.png", "room.png"},
        {"Windows absolute with slashes", "C:/Users/someone/sofa.png", "sofa.png"},
        {"relative in a subfolder", "pics/lamp.png", "pics/lamp.png"},
        {"relative with backslashes", "pics\\lamp.png", "pics/lamp.png"},
        {"relative up and across", "../shared/lamp.png", "../shared/lamp.png"},
    };
    // Every path is tried for all three targets, 21 rows in all.
    for (const auto &[name, stored, found] : paths) {
        QTest::addRow("%s, room", name) << stored << found << Target::Room;
        QTest::addRow("%s, piece", name) << stored << found << Target::Piece;
        QTest::addRow("%s, catalogue row", name) << stored << found << Target::Row;
    }
}

void TestMovedPlans::picturesAreFoundBesideThePlan()
{
    QFETCH(QString, stored);
    QFETCH(QString, found);
    QFETCH(Target, target);
    Trip trip;
    QVERIFY(putPicture(trip.beside(found), besideThePlan));
    const PlanDocument plan = planShowing(stored, target);
    QVERIFY(trip.write(plan));

    PlannerWindow planner;
    planner.load(trip.planFile());
    // The window holds every path as the file stores it.
    QCOMPARE(planner.plan(), plan);
    if (target == Target::Row) {
        planner.addToPlan(0);
        // The added piece takes the row's stored path, not the path found beside the plan.
        QCOMPARE(planner.plan().pieces.value(0).picturePath, stored);
    }
    // Every pixel of the target area must show the picture found beside the plan.
    const QString wrong = firstPixelOtherThan(planner.renderRoom(areaOf(target)), besideThePlan);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestMovedPlans::pictureWhereThePathPointsWins_data()
{
    addTargetColumn();
    QTest::newRow("room") << Target::Room;
    QTest::newRow("piece") << Target::Piece;
    QTest::newRow("catalogue row") << Target::Row;
}

void TestMovedPlans::pictureWhereThePathPointsWins()
{
    QFETCH(Target, target);
    Trip trip;
    // Both files exist: the one beside the plan and the readable one that the stored path names.
    QVERIFY(putPicture(trip.beside("sofa.png"), besideThePlan));
    QVERIFY(trip.write(planShowing(elsewhere.filePath("kept/sofa.png"), target)));

    PlannerWindow planner;
    // Only the colour of the file the path points at may appear.
    const QString wrong = firstPixelOtherThan(loadAndDraw(planner, trip.planFile(), target),
                                              whereItPoints);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestMovedPlans::whatIsNoPictureBesideThePlanDrawsNothing_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("beside"); // what lies beside the plan as sofa.png
    addTargetColumn();

    // Each stored path would lead to sofa.png beside the plan; the second field says what is put
    // there. A ":/" resource path is not looked up beside the plan, a folder, a named pipe or no
    // file at all is no picture, and a path ending in a separator has no file name to look for.
    const QList<std::tuple<const char *, QString, QString>> cases = {
        // The program's own pictures are never looked for anywhere else.
        {"built-in path", ":/Pictures/Pictures/sofa.png", "picture"},
        {"folder", "C:\\Pictures\\sofa.png", "folder"},
        {"named pipe", "C:\\Pictures\\sofa.png", "pipe"},
        {"nothing", "C:\\Pictures\\sofa.png", "nothing"},
        {"nothing, path ending in a separator", "C:\\Pictures\\sofa.png\\", "picture"},
    };
    for (const auto &[name, stored, beside] : cases) {
        QTest::addRow("%s, room", name) << stored << beside << Target::Room;
        QTest::addRow("%s, piece", name) << stored << beside << Target::Piece;
        QTest::addRow("%s, catalogue row", name) << stored << beside << Target::Row;
    }
}

void TestMovedPlans::whatIsNoPictureBesideThePlanDrawsNothing()
{
    QFETCH(QString, stored);
    QFETCH(QString, beside);
    QFETCH(Target, target);
    Trip trip;
    QVERIFY(trip.write(planShowing(stored, target)));
    const QString besidePath = trip.beside("sofa.png");
    if (beside == QLatin1String("picture"))
        QVERIFY(putPicture(besidePath, besideThePlan));
    else if (beside == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(besidePath));
    else if (beside == QLatin1String("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(besidePath).constData(), 0600) == 0);

    PlannerWindow planner;
    // Nothing may be drawn at all: every pixel must stay black.
    const QString drawn = firstPixelOtherThan(loadAndDraw(planner, trip.planFile(), target),
                                              nothingDrawn);
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
}

void TestMovedPlans::pictureFoundBesideThePlanIsDrawnAfreshWhenEdited_data()
{
    addTargetColumn();
    QTest::newRow("room, then Reset") << Target::Room;
    QTest::newRow("piece, then Load again") << Target::Piece;
    QTest::newRow("catalogue row, then added again") << Target::Row;
}

void TestMovedPlans::pictureFoundBesideThePlanIsDrawnAfreshWhenEdited()
{
    QFETCH(Target, target);
    Trip trip;
    const QString picture = trip.beside("sofa.png");
    QVERIFY(putPicture(picture, besideThePlan));
    // A Windows path that names nothing here, so the picture beside the plan is used.
    QVERIFY(trip.write(planShowing("C:\\Users\\someone\\sofa.png", target)));
    PlannerWindow planner;
    QVERIFY(firstPixelOtherThan(loadAndDraw(planner, trip.planFile(), target), besideThePlan)
                    .isEmpty());

    // The picture is replaced by a blue one twice the size; every target must then show only blue,
    // so no earlier drawing of the green file may be reused.
    QVERIFY(putPicture(picture, editedLater, pictureSize * 2));
    switch (target) {
    case Target::Room:
        // Reset redraws the room from its stored path; below, Load reads the plan again, and
        // adding the row makes a new piece.
        planner.action("actionReset")->trigger();
        break;
    case Target::Piece:
        planner.load(trip.planFile());
        break;
    case Target::Row:
        planner.addToPlan(0);
        break;
    }
    const QString wrong = firstPixelOtherThan(planner.renderRoom(areaOf(target)), editedLater);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestMovedPlans::pathsChosenAfterTheLoadAreTakenAsChosen_data()
{
    addTargetColumn();
    QTest::newRow("room chosen in the dialog") << Target::Room;
    QTest::newRow("catalogue row added with a chosen picture") << Target::Row;
}

// A picture the user chose on this machine is where it was chosen; once that file is
// gone, a file of the same name beside the loaded plan does not stand in for it.
void TestMovedPlans::pathsChosenAfterTheLoadAreTakenAsChosen()
{
    QFETCH(Target, target);
    Trip trip;
    QVERIFY(putPicture(trip.beside("sofa.png"), besideThePlan));
    // The room and the catalogue row store the same Windows path, so after loading both resolve to
    // the green sofa.png beside the plan.
    PlanDocument plan = planShowing("C:\\Pictures\\sofa.png", Target::Room);
    plan.catalogue = planShowing("C:\\Pictures\\sofa.png", Target::Row).catalogue;
    QVERIFY(trip.write(plan));
    PlannerWindow planner;
    planner.load(trip.planFile());
    QVERIFY(firstPixelOtherThan(planner.renderRoom(roomArea), besideThePlan).isEmpty());

    QTemporaryDir chosenFolder;
    const QString chosen = chosenFolder.filePath("sofa.png");
    QVERIFY(putPicture(chosen, whereItPoints));
    if (target == Target::Room) {
        // The room is chosen at the plan's own size, height first, and the chosen red picture is
        // drawn.
        planner.changeRoom(roomHeight, roomWidth, chosen);
        QVERIFY(firstPixelOtherThan(planner.renderRoom(roomArea), whereItPoints).isEmpty());
        QVERIFY(QFile::remove(chosen));
        // With the chosen file deleted, Reset must draw nothing rather than fall back to the
        // sofa.png beside the loaded plan.
        planner.action("actionReset")->trigger();
    } else {
        // The room gets no picture, so the piece area shows only what the piece draws.
        planner.changeRoom(roomHeight, roomWidth, QString());
        // Height 80 and width 170 give the 170 by 80 piece of pieceArea; the new row is row 1,
        // after the loaded row 0.
        MainWindowAccess::addEntry(planner.window, 80, 170, "chosen sofa", chosen);
        QVERIFY(QFile::remove(chosen));
        planner.addToPlan(1);
    }
    const QString drawn = firstPixelOtherThan(planner.renderRoom(areaOf(target)), nothingDrawn);
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
}

void TestMovedPlans::saveAfterLoadWritesTheStoredPathsUnchanged()
{
    Trip trip;
    QVERIFY(putPicture(trip.beside("room.png"), besideThePlan));
    QVERIFY(putPicture(trip.beside("sofa.png"), besideThePlan));
    QVERIFY(putPicture(trip.beside("pics/lamp.png"), besideThePlan));
    const QString posix = elsewhere.filePath("gone/Pictures/sofa.png");
    const QString windows = QStringLiteral("C:\\Users\\someone\\Pictures\\sofa.png");
    const QString relative = QStringLiteral("pics/lamp.png");

    PlanDocument plan;
    plan.roomWidth = roomWidth;
    plan.roomHeight = roomHeight;
    plan.roomPicture = QStringLiteral("D:\\Plans\\room.png");
    // Covers each kind of stored path: POSIX and Windows absolute, relative with either separator,
    // and a resource path.
    const QList<QString> paths = {posix, windows, relative, QStringLiteral("pics\\lamp.png"),
                                  QStringLiteral(":/Pictures/Pictures/chair.png")};
    for (const QString &path : paths)
        plan.catalogue.append({QStringLiteral("row %1").arg(plan.catalogue.size()), "90", "45", path});
    // One layer each, topmost first, so that the pieces come back in the same order.
    plan.pieces = {{"sofa", 170, 80, posix, QPointF(300, 100), 2, 22.5},
                   {"sofa", 150, 60, windows, QPointF(500, 200), 1, 0},
                   {"lamp", 30, 50, relative, QPointF(700, 250), 0, -45}};
    QVERIFY(trip.write(plan));

    PlannerWindow planner;
    planner.load(trip.planFile());
    // The top-left corner of the room shows room.png found beside the plan, so the loaded paths
    // were resolved for drawing.
    QVERIFY(firstPixelOtherThan(planner.renderRoom(QRectF(0, 0, 100, 50)), besideThePlan)
                    .isEmpty());
    const QString saved = trip.folder.filePath("saved.sav");
    planner.savePastDialog(saved);
    // The saved file must equal the loaded one byte for byte, so resolving a path for drawing
    // never rewrites the stored path.
    QCOMPARE(FileBytes::read(saved), FileBytes::read(trip.planFile()));
}

void TestMovedPlans::locatorGivesThePathToDrawFrom_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("beside"); // pictures beside the plan file
    QTest::addColumn<QString>("expected");   // from the plan's folder; empty: stored

    const QString kept = elsewhere.filePath("kept/sofa.png");
    // A readable file where the path points wins over the sofa.png beside the plan.
    QTest::newRow("readable where it points") << kept << QStringList{"sofa.png"} << QString();
    // The relative path is tried beside the plan before the bare file name.
    QTest::newRow("relative before the file name")
            << "pics/lamp.png" << QStringList{"lamp.png", "pics/lamp.png"} << "pics/lamp.png";
    QTest::newRow("file name when the relative path names nothing")
            << "pics/lamp.png" << QStringList{"lamp.png"} << "lamp.png";
    // On POSIX a file literally named "pics\\lamp.png" exists beside the plan and is returned as
    // stored, ahead of pics/lamp.png.
    QTest::newRow("relative path kept as it is when it names a file")
            << "pics\\lamp.png" << QStringList{"pics\\lamp.png", "pics/lamp.png"}
            << "pics\\lamp.png";
    // A lower-case drive letter and a network path both count as absolute, so only their file name
    // is looked for.
    QTest::newRow("lower-case drive letter") << "c:\\photos\\sofa.png"
                                             << QStringList{"sofa.png"} << "sofa.png";
    QTest::newRow("Windows network path") << "\\\\server\\share\\sofa.png"
                                          << QStringList{"sofa.png"} << "sofa.png";
    // The file beside the plan sits at plans/C:/photos/sofa.png; the Windows path is not joined
    // onto the plan folder, and with no sofa.png beside the plan the stored path comes back.
    QTest::newRow("absolute path not taken as relative")
            << "C:\\photos\\sofa.png" << QStringList{"C:/photos/sofa.png"} << QString();
    QTest::newRow("built-in path") << ":/Pictures/Pictures/sofa.png" << QStringList{"sofa.png"}
                                   << QString();
    // An empty path, a resource path and a path found nowhere all come back unchanged.
    QTest::newRow("empty path") << QString() << QStringList{"sofa.png"} << QString();
    QTest::newRow("found nowhere") << "C:\\photos\\sofa.png" << QStringList{"lamp.png"}
                                   << QString();
}

void TestMovedPlans::locatorGivesThePathToDrawFrom()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, beside);
    QFETCH(QString, expected);
    Trip trip;
    // std::as_const keeps the range loop from detaching the list.
    for (const QString &picture : std::as_const(beside))
        QVERIFY(putPicture(trip.beside(picture), besideThePlan));

    const QString drawnFrom = PictureLocator(trip.planFolder()).pathToDrawFrom(stored);
    QCOMPARE(drawnFrom, expected.isEmpty() ? stored : trip.beside(expected));
    // Without a plan file's folder nothing is looked up.
    QCOMPARE(PictureLocator().pathToDrawFrom(stored), stored);
}

// A plan of thousands of pieces looks at the files of its few pictures once per
// Load, and the next Load looks again.
void TestMovedPlans::locatorLooksEachPathUpOnce()
{
    Trip trip;
    QVERIFY(QDir().mkpath(trip.planFolder()));
    const QString stored = QStringLiteral("C:\\photos\\sofa.png");
    const PictureLocator onLoad(trip.planFolder());
    // The first lookup finds no file beside the plan and returns the stored path.
    QCOMPARE(onLoad.pathToDrawFrom(stored), stored);
    QVERIFY(putPicture(trip.beside("sofa.png"), besideThePlan));
    // The same locator still returns the stored path after the picture appears: its first answer
    // is remembered, even through a const object.
    QCOMPARE(onLoad.pathToDrawFrom(stored), stored);
    // A new locator, as the next Load makes, looks again and finds the file.
    QCOMPARE(PictureLocator(trip.planFolder()).pathToDrawFrom(stored), trip.beside("sofa.png"));
}

// QTEST_MAIN creates the application object the window needs and runs each private slot, with each
// _data slot feeding its test's rows.
QTEST_MAIN(TestMovedPlans)
#include "tst_movedplans.moc"
