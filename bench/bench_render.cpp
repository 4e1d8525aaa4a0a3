/*
 * Times the program's own scene and view painting a plan of 1000 overlapping pieces against a
 * floor that draws the same pixmaps straight onto a QPainter. initTestCase loads a generated plan
 * into a shown PlannerWindow and prepares the floor: the pieces in the view's stacking order, and
 * the built-in pictures and the room decoded as pixmaps. Further tests use pixmap cache keys to
 * check that repeated paints reuse decoded pictures, and check that the floor's image stays within
 * 1% of the view's. renderRatio then times both sides.
 */
#include "benchplan.h"
#include "pairedtiming.h"

#include "mainwindow/catalogue.h"
#include "plan/picturecache.h"
#include "support/planbytes.h"
#include "support/mainwindowaccess.h"
#include "support/picturearrivals.h"
#include "support/plannerwindow.h"

#include <QGraphicsView>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int pieceCount = 1000;
// An odd count, so the median of the samples is one actual run: of 21 sorted samples it is the one
// at index 10.
constexpr int ratioRuns = 21;
constexpr double target = 1.3;

qint64 decodedBytes(const QPixmap &pixmap)
{
    // Width times height times bits per pixel, over 8 for bytes; a 100 x 50 pixmap of depth 32
    // gives 20000. Widening to qint64 first keeps a large picture's product from overflowing int.
    return qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8;
}

// Pixels that differ between two images of one size.
int differingPixels(const QImage &a, const QImage &b)
{
    // Both images must match in size and hold 32-bit pixels, since each scan line is read as QRgb
    // and the size comes from a alone; alpha is compared too, so equal colours with different
    // alpha count as differing.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            count += lineA[x] != lineB[x];
    }
    return count;
}

} // namespace

// Painting a plan of 1000 overlapping pieces through the program's scene and view,
// against the floor: the same pictures drawn at the same places and angles straight
// onto a painter, from pixmaps loaded beforehand.
class BenchRender : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picturesAreDecodedOnce();
    void photoSizedPictureIsDecodedOnce();
    void floorDrawsWhatTheViewDraws();
    void renderRatio();

private:
    void renderThroughView(QImage &image) const;
    void renderDirectly(QImage &image) const;
    QImage blankImage() const;
    QHash<QString, qint64> pictureCacheKeys() const;

    QTemporaryDir directory;
    std::unique_ptr<PlannerWindow> planner;
    QList<PlacedPiece> drawingOrder;
    QHash<QString, QPixmap> pictures;
    QPixmap room;
};

void BenchRender::initTestCase()
{
    QVERIFY(directory.isValid());
    const PlanDocument plan = BenchPlan::make(pieceCount);
    const QString fileName = directory.filePath(QStringLiteral("render.sav"));
    QVERIFY(PlanBytes::writeFile(plan, fileName));

    planner = std::make_unique<PlannerWindow>();
    planner->loadPastDialog(fileName);
    PlannerWindow::settle();
    // One scene item per piece plus one more, the room's background item that a loaded scene also
    // holds.
    QCOMPARE(planner->scene()->items().size(), pieceCount + 1);

    // The view stacks by layer, and within a layer in the order the pieces were added.
    drawingOrder = plan.pieces;
    // stable_sort keeps pieces of equal layer in file order; a plain sort could swap them and
    // change which of two overlapping pieces is drawn on top.
    std::stable_sort(drawingOrder.begin(), drawingOrder.end(),
                     [](const PlacedPiece &a, const PlacedPiece &b) { return a.layer < b.layer; });
    for (const CatalogueEntry &entry : Catalogue::builtInEntries())
        pictures.insert(entry.picturePath, QPixmap(entry.picturePath));
    room = QPixmap(plan.roomPicture);

    qint64 bytes = 0;
    for (const QPixmap &picture : std::as_const(pictures))
        bytes += decodedBytes(picture);
    std::printf("Viewport %dx%d; the %d pictures take %lld KB decoded, the room %lld KB; "
                "QPixmapCache limit %d KB\n",
                planner->view()->viewport()->width(), planner->view()->viewport()->height(),
                int(pictures.size()), bytes / 1024, decodedBytes(room) / 1024,
                QPixmapCache::cacheLimit());
}

QImage BenchRender::blankImage() const
{
    return QImage(planner->view()->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
}

QHash<QString, qint64> BenchRender::pictureCacheKeys() const
{
    QHash<QString, qint64> keys;
    for (const CatalogueEntry &entry : Catalogue::builtInEntries()) {
        // Each built-in picture is looked up in the window's cache at the size kept for its
        // catalogue width and height at factor 1, and the pixmap's cacheKey is recorded.
        const QSize kept = PictureCache::keptSize(
                QSizeF(entry.width.toInt(), entry.height.toInt()), 1);
        keys.insert(entry.picturePath,
                    MainWindowAccess::pictures(planner->window)
                            .pixmap({entry.picturePath, QString()}, kept)
                            .cacheKey());
    }
    return keys;
}

void BenchRender::picturesAreDecodedOnce()
{
    // A picture decoded again gets a new cache key; the same key after many paints
    // shows that painting found every picture in the cache.
    QImage image = blankImage();
    // The first paint is left out so that its decodes fill the cache before the keys are taken;
    // the five paints after it must leave every key as it was.
    renderThroughView(image);
    const QHash<QString, qint64> before = pictureCacheKeys();
    for (int frame = 0; frame < 5; ++frame)
        renderThroughView(image);
    QCOMPARE(pictureCacheKeys(), before);
}

void BenchRender::photoSizedPictureIsDecodedOnce()
{
    // A picture of the user's own may be a camera photo; what is kept of it for the
    // largest piece the catalogue allows must stay cached.
    QImage photo(3000, 2000, QImage::Format_RGB32);
    photo.fill(Qt::darkCyan);
    const QString path = directory.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(photo.save(path));
    const QSize kept = PictureCache::keptSize(QSizeF(300, 300), 1);
    PictureCache &pictures = MainWindowAccess::pictures(planner->window);
    const PictureSource source{path, QString()};
    pictures.pixmap(source, kept);
    QVERIFY(PictureArrivals::waitForAll(pictures));
    const QPixmap first = pictures.pixmap(source, kept);
    QVERIFY(!first.isNull());
    // A second lookup at the same size must return the same pixmap, shown by its cacheKey, and
    // leave no decode pending.
    QCOMPARE(pictures.pixmap(source, kept).cacheKey(), first.cacheKey());
    QCOMPARE(pictures.pendingCount(), 0);
}

void BenchRender::floorDrawsWhatTheViewDraws()
{
    QImage viaView = blankImage();
    QImage direct = blankImage();
    renderThroughView(viaView);
    renderDirectly(direct);
    const int differing = differingPixels(viaView, direct);
    std::printf("The floor's image differs from the view's in %d of %lld pixels\n", differing,
                qint64(direct.width()) * direct.height());
    // At most one pixel in a hundred may differ, by integer division: an 800 x 600 viewport allows
    // 4800.
    QVERIFY(differing <= direct.width() * direct.height() / 100);
}

void BenchRender::renderThroughView(QImage &image) const
{
    planner->view()->viewport()->render(&image);
}

void BenchRender::renderDirectly(QImage &image) const
{
    const QGraphicsView *view = planner->view();
    QPainter painter(&image);
    // The view's render hints and background are copied so that smoothing and uncovered areas
    // match its output.
    painter.setRenderHints(view->renderHints());
    painter.fillRect(image.rect(), view->backgroundBrush());
    const QTransform toViewport = view->viewportTransform();
    painter.setTransform(toViewport);
    painter.drawPixmap(QRectF(0, 0, BenchPlan::roomWidth, BenchPlan::roomHeight), room, QRectF());
    for (const PlacedPiece &piece : drawingOrder) {
        QTransform transform;
        transform.translate(piece.position.x(), piece.position.y());
        // Translating, then rotating turns each piece about its position, so the position is the
        // piece's centre.
        transform.rotate(piece.rotation);
        painter.setTransform(transform * toViewport);
        // Halved in whole centimetres, as a piece's own rectangle is.
        const int halfWidth = piece.width / 2;
        const int halfHeight = piece.height / 2;
        // For a width of 45, halfWidth is 22, so the rectangle runs from -22 to 23 and an odd size
        // sits half a centimetre off centre.
        const QRectF rect(-halfWidth, -halfHeight, piece.width, piece.height);
        painter.drawPixmap(rect, pictures.value(piece.picturePath), QRectF());
    }
}

void BenchRender::renderRatio()
{
    QImage viaView = blankImage();
    QImage direct = blankImage();
    PairedTiming timing(ratioRuns);
    timing.setFigure([&] { renderThroughView(viaView); });
    timing.setFloor([&] { renderDirectly(direct); });
    PairedTiming::report(QStringLiteral("render 1000 pieces"), timing.measure(), target);
}

QTEST_MAIN(BenchRender)
#include "bench_render.moc"
