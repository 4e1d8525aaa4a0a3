#include "plan/furnitureitem.h"
#include "plan/picturecache.h"
#include "support/filebytes.h"
#include "support/picturefixtures.h"
#include "support/planbytes.h"
#include "support/plancomparison.h"
#include "support/plannerwindow.h"
#include "support/preloadedfaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace PictureFixtures;

// A picture that makes its decoder fail, or a file system that stops answering, costs
// that picture alone: the window goes on answering, the other pictures are drawn, and
// Save keeps every piece. The faults are made to happen for real by the fault library
// (see PreloadedFaults), preloaded into this test's own process as well as into its
// workers, so that the planner would meet them, were it to decode or look at a picture
// file itself.

namespace {

const QColor roomColour = topRight;
// Away from (200, 200), where "Add selected item to plan" puts new pieces.
const QRectF goodArea = pieceArea.translated(0, 100);
const QRectF faultyArea = pieceArea.translated(300, 100);
const QRectF otherArea = pieceArea.translated(600, 100);
// The room, seen where no piece lies.
const QRectF bareRoom(0, 0, 1000, 100);

PlacedPiece pieceAt(const QString &picture, const QRectF &area)
{
    return {QStringLiteral("piece"), int(area.width()), int(area.height()), picture,
            area.center(), 0, 0};
}

// What the scene draws now, without waiting for pictures on their way.
QImage drawnNow(const PlannerWindow &planner, const QRectF &area)
{
    QImage image(area.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    planner.scene()->render(&painter, QRectF(), area);
    return image;
}

} // namespace

class TestFaultyPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aFaultyDecoderCostsItsPictureAlone_data();
    void aFaultyDecoderCostsItsPictureAlone();
    void aCrashedPictureIsTriedAgainAtTheNextLookOnly();
    void aStalledShareHoldsOnlyItsPicture();

private:
    QString path(const QString &name) const { return directory.filePath(name); }
    // A plan of a room in one colour and three pieces: two in quarters, the middle one
    // showing picture.
    QString writePlan(const QString &name, const QString &picture);
    // Clicks "Add selected item to plan" and says whether a piece came of it.
    static bool windowAnswers(PlannerWindow &planner);

    QTemporaryDir directory;
};

void TestFaultyPictures::initTestCase()
{
    // Without the library the faults would not happen, and every row would pass.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY2(maps.readAll().contains(QFileInfo(PICTUREFAULTS_LIBRARY).fileName().toUtf8()),
             "Run through ctest, which preloads " PICTUREFAULTS_LIBRARY);
    QVERIFY(directory.isValid());
    QImage room(100, 40, QImage::Format_RGB32);
    room.fill(roomColour);
    QVERIFY(room.save(path("room.png")));
    QVERIFY(quarters(QSize(200, 100)).save(path("quarters.png")));
    QVERIFY(quarters(QSize(120, 60)).save(path("other-quarters.png")));
}

QString TestFaultyPictures::writePlan(const QString &name, const QString &picture)
{
    PlanDocument plan;
    plan.roomWidth = 1000;
    plan.roomHeight = 400;
    plan.roomPicture = path("room.png");
    plan.catalogue = {{QStringLiteral("chair"), QStringLiteral("40"), QStringLiteral("40"),
                       QStringLiteral(":/Pictures/Pictures/chair.png")},
                      {QStringLiteral("piece"), QString::number(faultyArea.width()),
                       QString::number(faultyArea.height()), picture}};
    plan.pieces = {pieceAt(path("quarters.png"), goodArea), pieceAt(picture, faultyArea),
                   pieceAt(path("other-quarters.png"), otherArea)};
    const QString fileName = path(name);
    return PlanBytes::writeFile(plan, fileName) ? fileName : QString();
}

bool TestFaultyPictures::windowAnswers(PlannerWindow &planner)
{
    const qsizetype before = planner.pieces().size();
    planner.makeCurrent(0);
    planner.press("buttonAddToView");
    return planner.pieces().size() == before + 1;
}

void TestFaultyPictures::aFaultyDecoderCostsItsPictureAlone_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("stillOnTheirWay");

    QTest::newRow("decoder crashes") << int(PreloadedFaults::Aborts) << 0;
    // Its worker is killed only at the pool's time-out, long after this test.
    QTest::newRow("decoder hangs") << int(PreloadedFaults::BlocksForGood) << 1;
}

void TestFaultyPictures::aFaultyDecoderCostsItsPictureAlone()
{
    QFETCH(int, height);
    QFETCH(int, stillOnTheirWay);
    const QString faulty = path(QStringLiteral("faulty-%1.png").arg(height));
    QVERIFY(quarters(QSize(PreloadedFaults::faultyWidth, height)).save(faulty));
    const QString planFile = writePlan(QStringLiteral("faulty-%1.sav").arg(height), faulty);
    QVERIFY(!planFile.isEmpty());
    const PreloadedFaults faults(path(QStringLiteral("never-released")));

    PlannerWindow planner;
    planner.loadPastDialog(planFile);
    QVERIFY(windowAnswers(planner));
    QVERIFY(QTest::qWaitFor([&] { return planner.pictures().pendingCount() <= stillOnTheirWay; },
                            30000));
    PlannerWindow::settle();

    QVERIFY(windowAnswers(planner));
    QString wrong = firstPixelOtherThan(drawnNow(planner, bareRoom), roomColour);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    wrong = firstWrongQuarterPixel(drawnNow(planner, goodArea));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    wrong = firstWrongQuarterPixel(drawnNow(planner, otherArea));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The faulty piece draws nothing: the room shows through.
    wrong = firstPixelOtherThan(drawnNow(planner, faultyArea), roomColour);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    planner.savePastDialog(path(QStringLiteral("saved-%1.sav").arg(height)));
    const std::optional<PlanDocument> saved =
            PlanBytes::read(FileBytes::read(path(QStringLiteral("saved-%1.sav").arg(height))));
    QVERIFY(saved);
    QCOMPARE(saved->pieces.size(), 5);
    const QString difference = PlanComparison::exactDifference(*saved, planner.plan());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestFaultyPictures::aCrashedPictureIsTriedAgainAtTheNextLookOnly()
{
    const QString faulty = path(QStringLiteral("crashes-again.png"));
    QVERIFY(quarters(QSize(PreloadedFaults::faultyWidth, PreloadedFaults::Aborts)).save(faulty));
    const QString planFile = writePlan(QStringLiteral("crashes-again.sav"), faulty);
    QVERIFY(!planFile.isEmpty());
    const PreloadedFaults faults(path(QStringLiteral("never-released")));

    PlannerWindow planner;
    planner.loadPastDialog(planFile);
    QVERIFY(planner.waitForPictures());
    // Repainting the piece does not ask again: a crash is not retried over and over.
    planner.view()->viewport()->update();
    PlannerWindow::settle();
    QCOMPARE(planner.pictures().pendingCount(), 0);

    // A new piece of that file starts a round: the file is looked at again, and its
    // picture asked for again.
    planner.makeCurrent(1);
    planner.press("buttonAddToView");
    QCOMPARE(planner.pictures().pendingCount(), 2);
    QVERIFY(planner.waitForPictures());
    const QString wrong = firstPixelOtherThan(drawnNow(planner, faultyArea), roomColour);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QCOMPARE(planner.pieces().size(), 4);
}

void TestFaultyPictures::aStalledShareHoldsOnlyItsPicture()
{
    const QString stalledFolder = QString::fromLatin1(PreloadedFaults::stalledFolder);
    QVERIFY(QDir(directory.path()).mkpath(stalledFolder));
    const QString stalled = path(stalledFolder + QStringLiteral("/photo.png"));
    QVERIFY(quarters(QSize(200, 100)).save(stalled));
    const QString planFile = writePlan(QStringLiteral("stalled.sav"), stalled);
    QVERIFY(!planFile.isEmpty());
    // From here on the share stops answering, in this process and in its workers.
    const QString release = path(QStringLiteral("released"));
    const PreloadedFaults faults(release);

    PlannerWindow planner;
    planner.loadPastDialog(planFile);
    QVERIFY(windowAnswers(planner));
    QVERIFY(QTest::qWaitFor([&] { return planner.pictures().pendingCount() <= 1; }, 30000));
    PlannerWindow::settle();
    QVERIFY(windowAnswers(planner));
    QString wrong = firstWrongQuarterPixel(drawnNow(planner, otherArea));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    wrong = firstPixelOtherThan(drawnNow(planner, faultyArea), roomColour);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // The share answers again: the picture is drawn.
    QVERIFY(FileBytes::write(release, QByteArray()));
    QVERIFY(planner.waitForPictures());
    wrong = firstWrongQuarterPixel(drawnNow(planner, faultyArea));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(TestFaultyPictures)
#include "tst_faultypictures.moc"
