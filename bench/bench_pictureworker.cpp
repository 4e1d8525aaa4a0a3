#include "benchphotos.h"
#include "pairedtiming.h"

#include "plan/picturedecoder.h"
#include "plan/pictureworkerpool.h"

#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace {

constexpr int ratioRuns = 5;
// The pool's share of opening the 19-photo plan: what two workers on two cores leave
// of the sequential decode.
constexpr double target = 0.65;
// What the plan keeps a photo at, about: twice a large piece or the room on screen.
const QSize bound(2000, 1500);

} // namespace

// Decoding the 19 phone photos through a new pool of workers (one per core, started
// as the first pictures are asked for), and through one whose workers are running,
// until every picture has arrived, against the floor: decoding them one after another
// in this process.
class BenchPictureWorker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void poolRatio();
    void startedPoolRatio();

private:
    static void decodeIn(PictureWorkerPool &pool, const QStringList &photos);
    void decodeInPool() const;
    void decodeInProcess() const;

    QStringList photos;
};

void BenchPictureWorker::initTestCase()
{
    photos = BenchPhotos::photos().values();
    QCOMPARE(photos.size(), 19);
}

void BenchPictureWorker::decodeInPool() const
{
    PictureWorkerPool pool;
    decodeIn(pool, photos);
}

void BenchPictureWorker::decodeIn(PictureWorkerPool &pool, const QStringList &photos)
{
    QEventLoop loop;
    int arrived = 0;
    connect(&pool, &PictureWorkerPool::finished, &loop, [&](quint64, const PictureResult &result) {
        if (result.image.isNull())
            qFatal("a photo did not arrive");
        if (++arrived == photos.size())
            loop.quit();
    });
    for (const QString &photo : photos)
        pool.request({photo, {}, bound});
    QTimer::singleShot(120000, &loop, [] { qFatal("the photos did not arrive in two minutes"); });
    loop.exec();
}

void BenchPictureWorker::decodeInProcess() const
{
    for (const QString &photo : photos) {
        if (PictureDecoder::decode(photo, bound).isNull())
            qFatal("a photo could not be decoded");
    }
}

void BenchPictureWorker::poolRatio()
{
    PairedTiming timing(ratioRuns);
    timing.setFigure([this] { decodeInPool(); });
    timing.setFloor([this] { decodeInProcess(); });
    PairedTiming::report(QStringLiteral("19 photos decoded by the worker pool, %1 cores")
                                 .arg(QThread::idealThreadCount()),
                         timing.measure(), target);
}

// The same with workers already started, as for every plan opened after the first.
void BenchPictureWorker::startedPoolRatio()
{
    PictureWorkerPool pool;
    decodeIn(pool, photos);
    PairedTiming timing(ratioRuns);
    timing.setFigure([this, &pool] { decodeIn(pool, photos); });
    timing.setFloor([this] { decodeInProcess(); });
    PairedTiming::report(QStringLiteral("19 photos decoded by started workers, %1 cores")
                                 .arg(QThread::idealThreadCount()),
                         timing.measure(), target);
}

QTEST_MAIN(BenchPictureWorker)
#include "bench_pictureworker.moc"
