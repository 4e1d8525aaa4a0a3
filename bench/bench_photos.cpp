#include "benchphotos.h"
#include "benchplan.h"
#include "paintcounter.h"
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
#include <QTest>

#include <cstdio>
#include <memory>

namespace {

constexpr int ratioRuns = 7;
constexpr double target = 2.0;

// A picture and the size the plan keeps it at.
struct KeptPicture
{
    QString path;
    QSize keptSize;
};

} // namespace

// Opening a plan whose room and 18 pieces each show a different 8000 x 6000 photo:
// Load through the shown window until its first frame is painted, against the floor:
// decoding the same 19 photos with QImageReader at the size the plan keeps them.
class BenchPhotosOpen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void openingPaintsEveryPhoto();
    void openRatio();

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
    PlannerWindow::settle();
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
}

void BenchPhotosOpen::openRatio()
{
    PairedTiming timing(ratioRuns);
    timing.setFigure([this] { open(); });
    timing.setFloor([this] { decodeAtKeptSize(); });
    PairedTiming::report(QStringLiteral("open a plan of 19 photos until its first frame"),
                         timing.measure(), target);
}

QTEST_MAIN(BenchPhotosOpen)
#include "bench_photos.moc"
