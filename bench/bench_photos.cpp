#include "benchphotos.h"
#include "benchplan.h"
#include "paintcounter.h"
#include "ratioline.h"
#include "pairedtiming.h"

#include "mainwindow/catalogue.h"
#include "plan/picturecache.h"
#include "plan/picturedecoder.h"
#include "support/planbytes.h"
#include "support/plannerwindow.h"

#include <QGraphicsView>
#include <QImageReader>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int ratioRuns = 7;
// The photos decode in workers, one a core, while the window goes on answering.
constexpr double target = 0.65;
// The longest the window's event loop may be held up while the photos arrive.
constexpr double stallBudgetMs = 50;

// A picture and the size the plan keeps it at.
struct KeptPicture
{
    QString path;
    QSize keptSize;
};

} // namespace

// Opening a plan whose room and 18 pieces each show a different 8000 x 6000 photo:
// Load through the shown window until every photo has arrived from the workers and is
// drawn, against the floor: decoding the same 19 photos one after another in this
// process, with QImageReader at the size the plan keeps them. And the longest the
// window's event loop is held up meanwhile, against a budget of 50 ms.
class BenchPhotosOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openingPaintsEveryPhoto();
    void openRatio();
    void longestStallWhileOpening();

private:
    void open();
    void decodeAtKeptSize() const;

    QTemporaryDir directory;
    QString planFile;
    std::unique_ptr<PlannerWindow> planner;
    PaintCounter *paints = nullptr;
    QList<KeptPicture> pictures;
};

void BenchPhotosOpen::initTestCase()
{
    QVERIFY(directory.isValid());
    const PlanDocument plan =
            BenchPhotos::withPhotos(BenchPlan::make(int(Catalogue::builtInEntries().size())));
    QVERIFY(!plan.roomPicture.isEmpty());
    planFile = directory.filePath(QStringLiteral("photos.sav"));
    QVERIFY(PlanBytes::writeFile(plan, planFile));

    const auto keep = [this](const QString &path, const QSizeF &drawnSize) {
        const QSize kept = PictureDecoder::decode(path, PictureCache::keptSize(drawnSize, 1.0)).size();
        pictures.append({path, kept});
    };
    keep(plan.roomPicture, QSizeF(plan.roomWidth, plan.roomHeight));
    for (const PlacedPiece &piece : std::as_const(plan.pieces))
        keep(piece.picturePath, QSizeF(piece.width, piece.height));
    QCOMPARE(pictures.size(), 19);

    planner = std::make_unique<PlannerWindow>();
    paints = new PaintCounter(planner->view()->viewport());
}

void BenchPhotosOpen::open()
{
    // Forgets every decoded picture first, as a planner that just started has none.
    QPixmapCache::clear();
    planner->loadPastDialog(planFile);
    if (!planner->waitForPictures())
        qFatal("A photo never arrived.");
}

void BenchPhotosOpen::decodeAtKeptSize() const
{
    for (const KeptPicture &picture : pictures) {
        QImageReader reader(picture.path);
        reader.setScaledSize(picture.keptSize);
        if (reader.read().size() != picture.keptSize)
            qFatal("A photo did not decode at its kept size.");
    }
}

void BenchPhotosOpen::openingPaintsEveryPhoto()
{
    const int paintsBefore = paints->count();
    open();
    QVERIFY(paints->count() > paintsBefore);
    QCOMPARE(planner->scene()->items().size(), 19);
    // Every photo drawn: the room's and each piece's drawn picture is the photo's.
    QCOMPARE(planner->pictures().pendingCount(), 0);
    const QImage drawn = planner->renderRoom(planner->scene()->sceneRect());
    QVERIFY(drawn.pixel(1, 1) != qRgb(0, 0, 0));
}

void BenchPhotosOpen::openRatio()
{
    PairedTiming timing(ratioRuns);
    timing.setFigure([this] { open(); });
    timing.setFloor([this] { decodeAtKeptSize(); });
    PairedTiming::report(QStringLiteral("open a plan of 19 photos until every one is drawn"),
                         timing.measure(), target);
}

void BenchPhotosOpen::longestStallWhileOpening()
{
    // A timer that fires whenever the loop is free: the longest gap between two of its
    // shots, Load itself included, is the longest the window could not answer.
    QList<double> stalls;
    for (int run = 0; run < ratioRuns; ++run) {
        QElapsedTimer sinceLastShot;
        double longest = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&] {
            longest = std::max(longest, sinceLastShot.nsecsElapsed() / 1e6);
            sinceLastShot.restart();
        });
        QPixmapCache::clear();
        sinceLastShot.start();
        ticker.start();
        QTimer::singleShot(0, this, [this] { planner->loadPastDialog(planFile); });
        QVERIFY(QTest::qWaitFor([this] { return planner->scene()->items().size() == 19; }));
        QVERIFY(planner->waitForPictures());
        ticker.stop();
        stalls.append(longest);
    }
    std::printf("Longest stall of the event loop while 19 photos arrive, %d runs: median "
                "%.1f ms, least %.1f ms\n",
                ratioRuns, PairedTiming::median(stalls), PairedTiming::fastest(stalls));
    printRatioLine(QStringLiteral("longest event-loop stall opening 19 photos vs 50 ms budget"),
                   PairedTiming::median(stalls), stallBudgetMs, "ms", 1.0);
}

QTEST_MAIN(BenchPhotosOpen)
#include "bench_photos.moc"
