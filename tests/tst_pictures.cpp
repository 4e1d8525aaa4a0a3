#include "mainwindow/catalogue.h"
#include "plan/furnitureitem.h"
#include "plan/picturecache.h"
#include "plan/picturedecoder.h"
#include "support/filebytes.h"
#include "support/picturefixtures.h"
#include "support/planbytes.h"
#include "support/mainwindowaccess.h"
#include "support/picturearrivals.h"
#include "support/plannerwindow.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QGraphicsView>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace PictureFixtures;

namespace {

// A photo as a phone takes it: 48 megapixels, past what Qt decodes by default.
const QSize photoSize(8000, 6000);

void appendBigEndian(QByteArray &bytes, quint32 value, int byteCount = 4)
{
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

// The image as a JPEG whose EXIF orientation 6 says: turn it a quarter clockwise to
// show it. Qt's writer turns the pixels instead of writing the tag, so the tag is put
// in by hand, in an APP1 segment right after the start-of-image marker.
QByteArray jpegTurnedByExif(const QImage &stored)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    stored.save(&buffer, "JPEG");

    QByteArray tiff("MM\x00\x2a", 4);
    appendBigEndian(tiff, 8);          // the first directory follows the header
    appendBigEndian(tiff, 1, 2);       // one entry:
    appendBigEndian(tiff, 0x0112, 2);  //   orientation,
    appendBigEndian(tiff, 3, 2);       //   a 16-bit value,
    appendBigEndian(tiff, 1);          //   one of them:
    appendBigEndian(tiff, 6, 2);       //   turn a quarter clockwise
    appendBigEndian(tiff, 0, 2);
    appendBigEndian(tiff, 0);          // no further directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xff\xe1", 2);
    appendBigEndian(segment, quint32(exif.size() + 2), 2);
    return jpeg.left(2) + segment + exif + jpeg.mid(2);
}

void appendLittleEndian(QByteArray &bytes, quint32 value, int byteCount = 4)
{
    for (int byte = 0; byte < byteCount; ++byte)
        bytes.append(char((value >> (8 * byte)) & 0xff));
}

// A BMP (a format read whole, never at reduced scale) that says it is width x height
// in 24 bits and holds no pixels: enough for a reader to learn the size, which is all
// a picture past the decode bound may cost.
QByteArray bmpHeaderOnly(quint32 width, quint32 height)
{
    const quint32 pixelBytes = width * 3 * height;
    QByteArray bmp("BM", 2);
    appendLittleEndian(bmp, 54 + pixelBytes);
    appendLittleEndian(bmp, 0);
    appendLittleEndian(bmp, 54);       // where the pixels would start
    appendLittleEndian(bmp, 40);       // the classic information header
    appendLittleEndian(bmp, width);
    appendLittleEndian(bmp, height);
    appendLittleEndian(bmp, 1, 2);     // one plane
    appendLittleEndian(bmp, 24, 2);    // bits a pixel
    appendLittleEndian(bmp, 0);        // not compressed
    appendLittleEndian(bmp, pixelBytes);
    for (int unused = 0; unused < 4; ++unused)
        appendLittleEndian(bmp, 0);
    return bmp;
}

bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (fd < 0 || name.size() >= int(sizeof(address.sun_path)))
        return false;
    qstrcpy(address.sun_path, name.constData());
    // The socket file stays after the descriptor is closed, which is all the test needs.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

// What the window shows of the scene's area now, as it was last painted: read from the
// window's backing store, which the offscreen platform hands out as the screen's
// picture of the window. Rendering the scene or grabbing a widget would paint afresh
// and show what a repaint would show, not what is on the screen.
QImage paintedArea(const PlannerWindow &planner, const QRectF &sceneArea)
{
    if (!planner.waitForPictures())
        qWarning("Pictures still on their way at the deadline.");
    QWidget *viewport = planner.view()->viewport();
    // The view is never scaled: one scene unit is one pixel.
    const QPoint inViewport = planner.view()->mapFromScene(sceneArea.topLeft());
    const QRect inWindow(viewport->mapTo(&planner.window, inViewport),
                         sceneArea.size().toSize());
    const QImage window = planner.window.screen()
                                  ->grabWindow(planner.window.winId())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
    return window.copy(inWindow);
}

} // namespace

Q_DECLARE_METATYPE(Target)

// Pictures as users bring them: photos and scans far larger than they are drawn,
// photos turned by their EXIF orientation, files edited or deleted while the planner
// runs, and paths that name no picture file at all.
class TestPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInPicturesAreKeptWhole();
    void keptSizeFollowsTheDrawnSize_data();
    void keptSizeFollowsTheDrawnSize();
    void largeAndTurnedPicturesAreDrawn_data();
    void largeAndTurnedPicturesAreDrawn();
    void pathsThatAreNoPictureDrawNothing_data();
    void pathsThatAreNoPictureDrawNothing();
    void changedFileIsDrawnAfresh_data();
    void changedFileIsDrawnAfresh();
    void piecesOnThePlanFollowAChangedFile();
    void piecesOnScreenAreRepaintedWhenTheirFileChanges();
    void tablesKeepOnlyWhatThePlanUses();
    void piecesOfOneFileShareOneDecode();
    void replacedKeepingSizeAndTimeIsDrawnAfresh_data();
    void replacedKeepingSizeAndTimeIsDrawnAfresh();
    void missingPictureIsDrawnOnceItAppears_data();
    void missingPictureIsDrawnOnceItAppears();

private:
    QString path(const char *fileName) const { return folder.filePath(QLatin1String(fileName)); }
    // A file name of the current data row's own, so that no row meets a file that the
    // planner knows from an earlier row.
    QString rowPath(const char *prefix, const char *suffix) const;

    QTemporaryDir folder;
};

void TestPictures::initTestCase()
{
    QVERIFY(folder.isValid());
    const QImage photo = quarters(photoSize);
    QVERIFY(photo.save(path("photo.png")));
    QVERIFY(photo.save(path("photo.jpg")));
    // A BMP is always decoded whole: 192 MB here, past Qt's default limit.
    QVERIFY(photo.save(path("photo.bmp")));
    // Stored on its side, as a phone held upright stores it, with the EXIF orientation
    // that turns it back: upright it is 400 x 600 in the usual quarters.
    const QImage upright = quarters(QSize(400, 600));
    QVERIFY(FileBytes::write(path("turned.jpg"),
                      jpegTurnedByExif(upright.transformed(QTransform().rotate(-90)))));
    QCOMPARE(QImageReader(path("turned.jpg")).transformation(),
             QImageIOHandler::TransformationRotate90);
    // 20000 x 20000 is 1.6 GB decoded, and a BMP cannot be decoded at reduced scale.
    QVERIFY(FileBytes::write(path("past-bound.bmp"), bmpHeaderOnly(20000, 20000)));
}

void TestPictures::builtInPicturesAreKeptWhole()
{
    // The built-in pictures are made at twice their drawn size, so the plan keeps
    // every one of them whole and draws them exactly as they are.
    QList<CatalogueEntry> entries = Catalogue::builtInEntries();
    entries.append({QStringLiteral("room"), QStringLiteral("1000"), QStringLiteral("400"),
                    QStringLiteral(":/Pictures/Pictures/background.png")});
    for (const CatalogueEntry &entry : std::as_const(entries)) {
        const QSize kept = PictureCache::keptSize(
                QSizeF(entry.width.toInt(), entry.height.toInt()), 1.0);
        const QImage whole(entry.picturePath);
        QVERIFY2(!whole.isNull(), qPrintable(entry.picturePath));
        const QImage decoded = PictureDecoder::decode(entry.picturePath, kept);
        QCOMPARE(decoded.size(), whole.size());
        QCOMPARE(decoded.convertToFormat(QImage::Format_ARGB32),
                 whole.convertToFormat(QImage::Format_ARGB32));
    }
}

void TestPictures::keptSizeFollowsTheDrawnSize_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSizeF>("drawnSize");
    QTest::addColumn<qreal>("devicePixelRatio");
    QTest::addColumn<QSize>("expected");

    QTest::newRow("JPEG photo as a 170 x 80 piece") << "photo.jpg" << QSizeF(170, 80) << 1.0
                                                   << QSize(340, 160);
    QTest::newRow("on a screen of ratio 1.5") << "photo.jpg" << QSizeF(170, 80) << 1.5
                                             << QSize(510, 240);
    // Decoded at 1/8 directly: one photo pixel for every screen pixel, and no copy at
    // 1/4 to scale down from.
    QTest::newRow("JPEG photo as a 1000 x 400 room") << "photo.jpg" << QSizeF(1000, 400) << 1.0
                                                    << QSize(1000, 750);
    QTest::newRow("PNG photo as a 1000 x 400 room") << "photo.png" << QSizeF(1000, 400) << 1.0
                                                   << QSize(2000, 800);
    QTest::newRow("BMP photo, decoded whole first") << "photo.bmp" << QSizeF(1000, 400) << 1.0
                                                   << QSize(2000, 800);
    QTest::newRow("never larger than the picture") << "photo.png" << QSizeF(5000, 300) << 1.0
                                                  << QSize(8000, 600);
    QTest::newRow("turned photo bounded upright") << "turned.jpg" << QSizeF(50, 150) << 1.0
                                                 << QSize(100, 150);
    QTest::newRow("turned photo kept whole") << "turned.jpg" << QSizeF(1000, 1000) << 1.0
                                            << QSize(400, 600);
}

void TestPictures::keptSizeFollowsTheDrawnSize()
{
    QFETCH(QString, file);
    QFETCH(QSizeF, drawnSize);
    QFETCH(qreal, devicePixelRatio);
    QFETCH(QSize, expected);
    const QSize kept = PictureCache::keptSize(drawnSize, devicePixelRatio);
    QCOMPARE(PictureDecoder::decode(folder.filePath(file), kept).size(), expected);
    // Asked of a worker first, then drawn from the cache.
    PictureCache pictures;
    const PictureSource source{folder.filePath(file), QString()};
    QVERIFY(pictures.pixmap(source, kept).isNull());
    QVERIFY(PictureArrivals::waitForAll(pictures));
    QCOMPARE(pictures.pixmap(source, kept).size(), expected);
}

void TestPictures::largeAndTurnedPicturesAreDrawn_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Target>("target");
    for (const char *file : {"photo.png", "photo.jpg", "photo.bmp", "turned.jpg"}) {
        QTest::addRow("%s as the room", file) << file << Target::Room;
        QTest::addRow("%s as a piece", file) << file << Target::Piece;
    }
}

void TestPictures::largeAndTurnedPicturesAreDrawn()
{
    QFETCH(QString, file);
    QFETCH(Target, target);
    const QString planFile = path("plan.sav");
    QVERIFY(PlanBytes::writeFile(planShowing(folder.filePath(file), target), planFile));

    PlannerWindow planner;
    planner.load(planFile);
    const QString wrong = firstWrongQuarterPixel(shownArea(planner, target));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictures::pathsThatAreNoPictureDrawNothing_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<Target>("target");

    const QString pipe = path("pipe.png");
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    const QString socket = path("socket.png");
    QVERIFY(makeSocket(socket));
    const QList<std::pair<const char *, QString>> paths = {
        {"a picture past the decode bound", path("past-bound.bmp")},
        {"a named pipe", pipe},
        {"a socket", socket},
        {"a folder", folder.path()},
        {"/dev/zero", QStringLiteral("/dev/zero")},
        {"/dev/urandom", QStringLiteral("/dev/urandom")},
    };
    for (const auto &[name, picture] : paths) {
        QTest::addRow("%s as the room", name) << picture << Target::Room;
        QTest::addRow("%s as a piece", name) << picture << Target::Piece;
    }
}

void TestPictures::pathsThatAreNoPictureDrawNothing()
{
    // Opening a pipe would block until a writer comes, and a device would feed the
    // reader without end: either would freeze the planner for good.
    QFETCH(QString, picture);
    QFETCH(Target, target);
    const QString planFile = path("plan.sav");
    QVERIFY(PlanBytes::writeFile(planShowing(picture, target), planFile));

    PlannerWindow planner;
    planner.load(planFile);
    const QString drawn = firstPixelOtherThan(planner.renderRoom(roomArea), Qt::black);
    QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
    planner.action("actionReset")->trigger();
    QVERIFY(firstPixelOtherThan(planner.renderRoom(roomArea), Qt::black).isEmpty());
}

void TestPictures::changedFileIsDrawnAfresh_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("byLoad");
    for (const char *change : {"edited", "replaced", "deleted"}) {
        QTest::addRow("room %s, then Reset", change) << change << Target::Room << false;
        QTest::addRow("room %s, then Load", change) << change << Target::Room << true;
        QTest::addRow("piece %s, then Reset and a new piece", change)
                << change << Target::Piece << false;
        QTest::addRow("piece %s, then Load", change) << change << Target::Piece << true;
    }
}

void TestPictures::changedFileIsDrawnAfresh()
{
    QFETCH(QString, change);
    QFETCH(Target, target);
    QFETCH(bool, byLoad);
    // A name of its own for each row: the planner may know a file from an earlier row.
    const QString picture = path("changing-") + QString::fromLatin1(QTest::currentDataTag())
                                                        .replace(QLatin1Char(' '), QLatin1Char('-'))
                          + QStringLiteral(".png");
    QImage red(600, 300, QImage::Format_RGB32);
    red.fill(topLeft);
    QVERIFY(red.save(picture));
    const QString planFile = path("plan.sav");
    QVERIFY(PlanBytes::writeFile(planShowing(picture, target), planFile));

    PlannerWindow planner;
    planner.load(planFile);
    QVERIFY(firstPixelOtherThan(shownArea(planner, target), topLeft).isEmpty());

    // The same size and the same kind of picture, saved in its place.
    QImage blue(red.size(), QImage::Format_RGB32);
    blue.fill(bottomLeft);
    if (change == QLatin1String("edited")) {
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(blue.save(&file, "PNG"));
    } else if (change == QLatin1String("replaced")) {
        // Written beside it and renamed over it, as careful editors save.
        QSaveFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(blue.save(&file, "PNG"));
        QVERIFY(file.commit());
    } else {
        QVERIFY(QFile::remove(picture));
    }

    if (byLoad) {
        planner.load(planFile);
    } else {
        planner.action("actionReset")->trigger();
        if (target == Target::Piece)
            planner.addToPlan(0);
    }
    const QColor expected = change == QLatin1String("deleted") ? QColor(Qt::black) : bottomLeft;
    const QString wrong = firstPixelOtherThan(shownArea(planner, target), expected);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictures::piecesOnThePlanFollowAChangedFile()
{
    // A new piece of an edited file shows the edit, and so do the pieces of that file
    // already on the plan: the plan never shows one file two ways.
    const QString picture = path("shared.png");
    QImage red(100, 100, QImage::Format_RGB32);
    red.fill(topLeft);
    QVERIFY(red.save(picture));
    PlanDocument plan = planShowing(picture, Target::Piece);
    plan.pieces.first().position = QPointF(600, 200);
    QVERIFY(PlanBytes::writeFile(plan, path("plan.sav")));

    PlannerWindow planner;
    planner.load(path("plan.sav"));
    const QRectF oldPiece = pieceArea.translated(400, 0);
    QVERIFY(firstPixelOtherThan(planner.renderRoom(oldPiece), topLeft).isEmpty());

    QImage blue(100, 100, QImage::Format_RGB32);
    blue.fill(bottomLeft);
    QVERIFY(blue.save(picture));

    planner.addToPlan(0);
    QVERIFY(firstPixelOtherThan(planner.renderRoom(pieceArea), bottomLeft).isEmpty());
    QVERIFY(firstPixelOtherThan(planner.renderRoom(oldPiece), bottomLeft).isEmpty());
}

void TestPictures::piecesOnScreenAreRepaintedWhenTheirFileChanges()
{
    // Pieces of an edited file already on the plan show the edit on screen as soon as
    // a new piece finds the file changed: the one far from the new piece, and the one
    // that the new piece covers in part.
    const QString picture = path("on-screen.png");
    QImage red(100, 100, QImage::Format_RGB32);
    red.fill(topLeft);
    QVERIFY(red.save(picture));
    PlanDocument plan = planShowing(picture, Target::Piece);
    PlacedPiece farAway = plan.pieces.first();
    farAway.position = QPointF(700, 200);
    PlacedPiece overlapped = plan.pieces.first();
    overlapped.position = QPointF(330, 300);
    plan.pieces = {farAway, overlapped};
    QVERIFY(PlanBytes::writeFile(plan, path("on-screen.sav")));

    PlannerWindow planner;
    planner.loadPastDialog(path("on-screen.sav"));
    PlannerWindow::settle();
    // Each piece's area but for a margin, where the other pieces do not lie.
    const QRectF farArea(620, 165, 160, 70);
    const QRectF overlappedArea(290, 265, 120, 70);
    QVERIFY(firstPixelOtherThan(paintedArea(planner, farArea), topLeft).isEmpty());
    QVERIFY(firstPixelOtherThan(paintedArea(planner, overlappedArea), topLeft).isEmpty());

    QImage blue(100, 100, QImage::Format_RGB32);
    blue.fill(bottomLeft);
    QVERIFY(blue.save(picture));
    planner.addToPlan(0);
    QVERIFY(planner.waitForPictures());

    for (const QRectF &area : {pieceArea, farArea, overlappedArea}) {
        const QString wrong = firstPixelOtherThan(paintedArea(planner, area), bottomLeft);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("In (%1, %2, %3 x %4): %5")
                                                     .arg(area.x()).arg(area.y())
                                                     .arg(area.width()).arg(area.height())
                                                     .arg(wrong)));
    }
}

void TestPictures::tablesKeepOnlyWhatThePlanUses()
{
    // What the planner keeps of each picture file and each piece's name lasts no longer
    // than the plan uses them: a long session of many plans does not keep them all.
    constexpr int many = 60;
    PlanDocument large;
    large.roomWidth = 1000;
    large.roomHeight = 400;
    large.roomPicture = path("large-room.png");
    for (int index = 0; index < many; ++index) {
        const QString name = QStringLiteral("piece %1").arg(index);
        large.pieces.append({name, 40, 40, path("picture-") + QString::number(index) + ".png",
                             QPointF(20 + index * 15, 200), 0, 0});
    }
    QVERIFY(PlanBytes::writeFile(large, path("large.sav")));
    PlanDocument small;
    small.roomWidth = 1000;
    small.roomHeight = 400;
    small.roomPicture = QStringLiteral(":/Pictures/Pictures/background.png");
    small.pieces = {{QStringLiteral("chair"), 40, 40, path("chair.png"), QPointF(200, 200), 0, 0},
                    {QStringLiteral("chair"), 40, 40, path("chair.png"), QPointF(300, 200), 0, 0}};
    QVERIFY(PlanBytes::writeFile(small, path("small.sav")));

    PlannerWindow planner;
    planner.loadPastDialog(path("large.sav"));
    PlannerWindow::settle();
    QVERIFY(MainWindowAccess::pictures(planner.window).knownFileCount() >= many + 1);
    QVERIFY(FurnitureItem::sharedToolTipCount() >= many);

    planner.action("actionReset")->trigger();
    PlannerWindow::settle();
    QCOMPARE(MainWindowAccess::pictures(planner.window).knownFileCount(), 1);
    QCOMPARE(FurnitureItem::sharedToolTipCount(), 0);

    planner.loadPastDialog(path("large.sav"));
    planner.loadPastDialog(path("small.sav"));
    PlannerWindow::settle();
    QCOMPARE(MainWindowAccess::pictures(planner.window).knownFileCount(), 2);
    QCOMPARE(FurnitureItem::sharedToolTipCount(), 1);
}

void TestPictures::piecesOfOneFileShareOneDecode()
{
    // However many pieces draw one file at one size, a worker is asked for it once, and
    // a new piece of that file draws the copy already decoded, before anything arrives.
    constexpr int many = 1000;
    const QString picture = path("photo.png");
    PlanDocument plan = planShowing(picture, Target::Piece);
    plan.pieces = QList<PlacedPiece>(many, plan.pieces.first());
    for (PlacedPiece &piece : plan.pieces)
        piece.position = QPointF(600, 200);
    plan.pieces.append({QStringLiteral("small"), 60, 30, picture, QPointF(600, 330), 0, 0});
    QVERIFY(PlanBytes::writeFile(plan, path("one-file.sav")));

    // Loaded again while the first Load's pictures are on their way, it waits for them.
    PlannerWindow planner;
    planner.loadPastDialog(path("one-file.sav"));
    planner.loadPastDialog(path("one-file.sav"));
    QCOMPARE(planner.pictures().pendingCount(), 2);
    QVERIFY(planner.waitForPictures());

    planner.addToPlan(0);
    QImage drawn(pieceArea.size().toSize(), QImage::Format_RGB32);
    drawn.fill(Qt::black);
    QPainter painter(&drawn);
    planner.scene()->render(&painter, QRectF(), pieceArea);
    painter.end();
    const QString wrong = firstWrongQuarterPixel(drawn);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QString TestPictures::rowPath(const char *prefix, const char *suffix) const
{
    return path(prefix)
            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
            + QLatin1String(suffix);
}

void TestPictures::replacedKeepingSizeAndTimeIsDrawnAfresh_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("room, then Reset") << Target::Room;
    QTest::newRow("piece, then Reset and a new piece") << Target::Piece;
}

void TestPictures::replacedKeepingSizeAndTimeIsDrawnAfresh()
{
    // Copying with the modification time kept (cp -p, rsync -t, unpacking an archive)
    // gives a picture of another colour the same size and the same time; only the time
    // of the status change tells it apart.
    QFETCH(Target, target);
    const QString picture = rowPath("kept-time-", ".bmp");
    QImage red(60, 30, QImage::Format_RGB32);
    red.fill(topLeft);
    QVERIFY(red.save(picture));
    const QString planFile = path("kept-time.sav");
    QVERIFY(PlanBytes::writeFile(planShowing(picture, target), planFile));

    PlannerWindow planner;
    planner.loadPastDialog(planFile);
    QVERIFY(firstPixelOtherThan(shownArea(planner, target), topLeft).isEmpty());

    struct stat before = {};
    QVERIFY(::stat(QFile::encodeName(picture).constData(), &before) == 0);
    QImage blue(red.size(), QImage::Format_RGB32);
    blue.fill(bottomLeft);
    QFile file(picture);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(blue.save(&file, "BMP"));
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(picture).constData(), times, 0) == 0);
    struct stat after = {};
    QVERIFY(::stat(QFile::encodeName(picture).constData(), &after) == 0);
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    planner.action("actionReset")->trigger();
    if (target == Target::Piece)
        planner.addToPlan(0);
    const QString wrong = firstPixelOtherThan(shownArea(planner, target), bottomLeft);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictures::missingPictureIsDrawnOnceItAppears_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("then");
    QTest::newRow("room, then Reset") << Target::Room << "Reset";
    QTest::newRow("room, then Load") << Target::Room << "Load";
    QTest::newRow("piece, then Reset and a new piece") << Target::Piece << "Reset";
    QTest::newRow("piece, then Load") << Target::Piece << "Load";
    QTest::newRow("piece, then a new piece") << Target::Piece << "new piece";
}

void TestPictures::missingPictureIsDrawnOnceItAppears()
{
    // A plan loaded before its pictures are in place (still being copied, on a drive
    // not yet mounted) draws them once they are there.
    QFETCH(Target, target);
    QFETCH(QString, then);
    const QString picture = rowPath("appearing-", ".png");
    const QString planFile = path("appearing.sav");
    QVERIFY(PlanBytes::writeFile(planShowing(picture, target), planFile));

    PlannerWindow planner;
    planner.loadPastDialog(planFile);
    QVERIFY(firstPixelOtherThan(shownArea(planner, target), Qt::black).isEmpty());

    QImage blue(100, 100, QImage::Format_RGB32);
    blue.fill(bottomLeft);
    QVERIFY(blue.save(picture));
    if (then == QLatin1String("Load")) {
        planner.loadPastDialog(planFile);
    } else {
        if (then == QLatin1String("Reset"))
            planner.action("actionReset")->trigger();
        if (target == Target::Piece)
            planner.addToPlan(0);
    }
    const QString wrong = firstPixelOtherThan(shownArea(planner, target), bottomLeft);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
