#include "mainwindow/catalogue.h"
#include "plan/furnitureitem.h"
#include "plan/picturecache.h"
#include "plan/picturedecoder.h"
#include "support/filebytes.h"
#include "support/planbytes.h"
#include "support/pngbytes.h"
#include "support/plannerwindow.h"

#include <QAction>
#include <QGraphicsView>
#include <QScreen>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>
#include <cmath>

#include <sys/socket.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Pictures are made in four coloured quarters, so that a picture drawn turned,
// mirrored or with its axes swapped shows the wrong colour somewhere.
const QColor topLeft(220, 30, 30);
const QColor topRight(30, 200, 30);
const QColor bottomLeft(30, 30, 220);
const QColor bottomRight(230, 220, 30);

// A photo as a phone takes it: 48 megapixels, past what Qt decodes by default.
const QSize photoSize(8000, 6000);

// Where the tests draw a picture: as the room, or as a piece on an empty room.
enum class Target { Room, Piece };
const QRectF roomArea(0, 0, 1000, 400);
const QRectF pieceArea(115, 160, 170, 80); // a 170 x 80 piece centred on (200, 200)

QImage quarters(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, topLeft);
    painter.fillRect(w, 0, size.width() - w, h, topRight);
    painter.fillRect(0, h, w, size.height() - h, bottomLeft);
    painter.fillRect(w, h, size.width() - w, size.height() - h, bottomRight);
    return image;
}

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

// A plan with the picture as its room, or as one 170 x 80 piece at (200, 200) on a
// room without a picture; the catalogue's one row is that piece.
PlanDocument planShowing(const QString &picture, Target target)
{
    PlanDocument plan;
    plan.roomWidth = 1000;
    plan.roomHeight = 400;
    if (target == Target::Room) {
        plan.roomPicture = picture;
        return plan;
    }
    plan.catalogue = {{QStringLiteral("photo"), QStringLiteral("170"), QStringLiteral("80"),
                       picture}};
    plan.pieces = {{QStringLiteral("photo"), 170, 80, picture, QPointF(200, 200), 0, 0}};
    return plan;
}

QImage shownArea(const PlannerWindow &planner, Target target)
{
    return planner.renderRoom(target == Target::Room ? roomArea : pieceArea);
}

bool isNear(QRgb shown, const QColor &expected)
{
    constexpr int tolerance = 40; // JPEG and smooth scaling move colours a little
    return qAbs(qRed(shown) - expected.red()) <= tolerance
            && qAbs(qGreen(shown) - expected.green()) <= tolerance
            && qAbs(qBlue(shown) - expected.blue()) <= tolerance;
}

// Every pixel of the image shows its quarter's colour, but for a narrow band along the
// middle lines, where scaling blends neighbouring quarters. Returns the first pixel
// that does not, or an empty text.
QString firstWrongQuarterPixel(const QImage &image)
{
    constexpr int band = 4;
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    for (int y = 0; y < image.height(); ++y) {
        if (qAbs(y - midY) < band)
            continue;
        for (int x = 0; x < image.width(); ++x) {
            if (qAbs(x - midX) < band)
                continue;
            const QColor &expected = y < midY ? (x < midX ? topLeft : topRight)
                                              : (x < midX ? bottomLeft : bottomRight);
            const QRgb shown = image.pixel(x, y);
            if (!isNear(shown, expected)) {
                return QStringLiteral("(%1, %2) is %3, expected %4")
                        .arg(x).arg(y).arg(QColor(shown).name(), expected.name());
            }
        }
    }
    return {};
}

// Every pixel of the image in one colour; returns the first that is not.
QString firstPixelOtherThan(const QImage &image, const QColor &expected)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isNear(image.pixel(x, y), expected))
                return QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(QColor(image.pixel(x, y)).name());
        }
    }
    return {};
}


// A size, place and turn that a plan file may give a piece or the room, with the part
// of the 1000 x 400 room that must then show the picture and the part outside which
// nothing may be drawn (both empty: nothing drawn at all).
struct ExtremeCase
{
    const char *name;
    Target target;
    int width;
    int height;
    QPointF position;
    double rotation;
    QRectF drawn;
    QRectF bounds;
};

QList<ExtremeCase> extremeCases()
{
    constexpr int most = INT_MAX;
    constexpr int least = INT_MIN;
    const QPointF centre(200, 200);
    const QRectF nothing;
    const QRectF room = roomArea;
    return {
        {"piece 0 x 0", Target::Piece, 0, 0, centre, 0, nothing, nothing},
        {"piece 0 x 40", Target::Piece, 0, 40, centre, 0, nothing, nothing},
        {"piece -40 x 40", Target::Piece, -40, 40, centre, 0, nothing, nothing},
        {"piece 40 x -40", Target::Piece, 40, -40, centre, 0, nothing, nothing},
        {"piece INT_MIN x INT_MIN", Target::Piece, least, least, centre, 0, nothing, nothing},
        {"piece 1 x INT_MAX", Target::Piece, 1, most, centre, 0, {200, 0, 1, 400},
         {200, 0, 1, 400}},
        {"piece INT_MAX x 1", Target::Piece, most, 1, centre, 0, {0, 200, 1000, 1},
         {0, 200, 1000, 1}},
        {"piece 2e9 x 40", Target::Piece, 2000000000, 40, centre, 0, {0, 180, 1000, 40},
         {0, 180, 1000, 40}},
        {"piece INT_MAX x INT_MAX", Target::Piece, most, most, centre, 0, room, room},
        {"piece INT_MAX x INT_MAX far up left", Target::Piece, most, most,
         QPointF(-1e9, -1e9), 0, room, room},
        {"piece 40 x 40 far right", Target::Piece, 40, 40, QPointF(1e300, 200), 0, nothing,
         nothing},
        {"piece 40 x 40 far up left", Target::Piece, 40, 40, QPointF(-1e300, -1e300), 0,
         nothing, nothing},
        {"piece 2e9 x 40 far right", Target::Piece, 2000000000, 40, QPointF(1e300, 200), 0,
         nothing, nothing},
        {"piece 40 x 40 turned 1e300 degrees", Target::Piece, 40, 40, centre, 1e300,
         {192, 192, 16, 16}, {171, 171, 58, 58}},
        {"piece 40 x 40 turned -1e300 degrees", Target::Piece, 40, 40, centre, -1e300,
         {192, 192, 16, 16}, {171, 171, 58, 58}},
        {"piece 2e9 x 40 turned 45 degrees", Target::Piece, 2000000000, 40, centre, 45,
         {195, 195, 10, 10}, room},
        {"piece 2e9 x 40 turned 90 degrees", Target::Piece, 2000000000, 40, centre, 90,
         {181, 0, 38, 400}, {179, 0, 42, 400}},
        {"room 0 x 0", Target::Room, 0, 0, {}, 0, nothing, nothing},
        {"room -5 x 400", Target::Room, -5, 400, {}, 0, nothing, nothing},
        {"room INT_MIN x INT_MIN", Target::Room, least, least, {}, 0, nothing, nothing},
        {"room 1 x INT_MAX", Target::Room, 1, most, {}, 0, {0, 0, 1, 400}, {0, 0, 1, 400}},
        {"room INT_MAX x 1", Target::Room, most, 1, {}, 0, {0, 0, 1000, 1}, {0, 0, 1000, 1}},
        {"room 2e9 x 40", Target::Room, 2000000000, 40, {}, 0, {0, 0, 1000, 40},
         {0, 0, 1000, 40}},
        {"room INT_MAX x INT_MAX", Target::Room, most, most, {}, 0, room, room},
    };
}

PlanDocument planOfExtremeCase(const ExtremeCase &extreme, const QString &picture)
{
    PlanDocument plan;
    if (extreme.target == Target::Room) {
        plan.roomWidth = extreme.width;
        plan.roomHeight = extreme.height;
        plan.roomPicture = picture;
        return plan;
    }
    plan.roomWidth = 1000;
    plan.roomHeight = 400;
    plan.pieces = {{QStringLiteral("extreme"), extreme.width, extreme.height, picture,
                    extreme.position, 0, extreme.rotation}};
    return plan;
}

// Every pixel inside drawn shows the colour, and every pixel outside bounds is black.
QString firstWronglyDrawnPixel(const QImage &image, const QRectF &drawn, const QRectF &bounds,
                               const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRectF pixel(x, y, 1, 1);
            const QRgb shown = image.pixel(x, y);
            const bool wrong = drawn.contains(pixel) ? !isNear(shown, colour)
                                                     : !bounds.contains(pixel)
                                                               && !isNear(shown, Qt::black);
            if (wrong)
                return QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(QColor(shown).name());
        }
    }
    return {};
}


// A picture of 10 x 5 blocks in the colours of a table, each colour far from black,
// white and the others, so that a picture drawn with a lost or wrong palette differs
// from it by far more than scaling ever moves a colour.
QImage blocksInColours(const QSize &size, const QList<QRgb> &colours)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable(colours);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int block = (x * 10 / size.width()) + 3 * (y * 5 / size.height());
            image.setPixel(x, y, uint(block % colours.size()));
        }
    }
    return image;
}

QList<QRgb> paletteOf(int colourCount)
{
    QList<QRgb> colours;
    for (int index = 0; index < colourCount; ++index)
        colours.append(QColor::fromHsv(index * 137 % 360, 160 + index * 31 % 80,
                                       110 + index * 97 % 120).rgb());
    return colours;
}

// The same pixels in 1 bit: converting to Format_Mono would dither them to black and
// white instead.
QImage oneBitCopy(const QImage &twoColours)
{
    QImage image(twoColours.size(), QImage::Format_Mono);
    image.setColorTable(twoColours.colorTable());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint(twoColours.pixelIndex(x, y)));
    }
    return image;
}

// Compares two images of one size pixel by pixel within tolerance on every channel,
// alpha included, wherever the expected image is uniform over the pixel's
// neighbours: along the edges between blocks two ways of scaling may blend a little
// differently. Returns the first pixel that differs, or an empty text; checked gets
// how many pixels were compared.
QString firstDifferingPixel(const QImage &shown, const QImage &expected, int tolerance,
                            int *checked)
{
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    *checked = 0;
    for (int y = 1; y + 1 < b.height(); ++y) {
        for (int x = 1; x + 1 < b.width(); ++x) {
            bool uniform = true;
            for (int dy = -1; dy <= 1 && uniform; ++dy) {
                for (int dx = -1; dx <= 1 && uniform; ++dx)
                    uniform = b.pixel(x + dx, y + dy) == b.pixel(x, y);
            }
            if (!uniform)
                continue;
            ++*checked;
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance
                || qAbs(qBlue(p) - qBlue(q)) > tolerance
                || qAbs(qAlpha(p) - qAlpha(q)) > tolerance) {
                return QStringLiteral("(%1, %2) is #%3, expected #%4")
                        .arg(x).arg(y).arg(p, 8, 16, QLatin1Char('0')).arg(q, 8, 16, QLatin1Char('0'));
            }
        }
    }
    return {};
}


// What the window shows of the scene's area now, as it was last painted: read from the
// window's backing store, which the offscreen platform hands out as the screen's
// picture of the window. Rendering the scene or grabbing a widget would paint afresh
// and show what a repaint would show, not what is on the screen.
QImage paintedArea(const PlannerWindow &planner, const QRectF &sceneArea)
{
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
    void extremeSizesFromAPlanFile_data();
    void extremeSizesFromAPlanFile();
    void everyKindOfPngIsDrawnInItsColours_data();
    void everyKindOfPngIsDrawnInItsColours();
    void piecesOnScreenAreRepaintedWhenTheirFileChanges();
    void tablesKeepOnlyWhatThePlanUses();
    void jpegIsDecodedAtItsOwnStep_data();
    void jpegIsDecodedAtItsOwnStep();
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
    std::unique_ptr<PlannerWindow> extremeWindow;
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
    // Small and of one colour, so that any part of it shows that colour, however far
    // it is stretched; larger than twice the drawn size along some axis in most
    // extreme cases, so that it is decoded at reduced scale.
    QImage plain(200, 150, QImage::Format_RGB32);
    plain.fill(topRight);
    for (const char *file : {"plain.png", "plain.jpg", "plain.bmp"})
        QVERIFY(plain.save(path(file)));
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
    QCOMPARE(PictureCache::pixmap(folder.filePath(file), kept).size(), expected);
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

void TestPictures::extremeSizesFromAPlanFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("extremeCase");
    const QList<ExtremeCase> cases = extremeCases();
    for (const char *file : {"plain.png", "plain.jpg", "plain.bmp"}) {
        for (int index = 0; index < cases.size(); ++index)
            QTest::addRow("%s, %s", cases[index].name, file) << file << index;
    }
}

void TestPictures::extremeSizesFromAPlanFile()
{
    // Any whole number is a size a plan file may give, and any real number a place or
    // a turn: the sizes on the way to the screen (the kept size, the decode, the item's
    // rectangle) must neither overflow nor draw anywhere but where the piece lies.
    QFETCH(QString, file);
    QFETCH(int, extremeCase);
    const ExtremeCase extreme = extremeCases().at(extremeCase);
    const QString planFile = path("extreme.sav");
    QVERIFY(PlanBytes::writeFile(planOfExtremeCase(extreme, folder.filePath(file)), planFile));

    // One window for the whole table: each row's Load replaces the plan of the last.
    if (!extremeWindow)
        extremeWindow = std::make_unique<PlannerWindow>();
    PlannerWindow &planner = *extremeWindow;
    planner.loadPastDialog(planFile);
    PlannerWindow::settle(); // painted through the view as well
    const QString wrong = firstWronglyDrawnPixel(planner.renderRoom(roomArea), extreme.drawn,
                                                 extreme.bounds, topRight);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictures::everyKindOfPngIsDrawnInItsColours_data()
{
    QTest::addColumn<QByteArray>("png");
    QTest::addColumn<int>("colourType");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<int>("interlaced");

    // Four times the size the plan keeps for a 60 x 30 piece, in each direction.
    const QSize size(480, 240);
    const auto written = [](const QImage &image) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return png;
    };
    const auto palette = PngBytes::ColourType::Palette;
    const auto grey = PngBytes::ColourType::Grey;
    const auto rgb = PngBytes::ColourType::Rgb;
    const QImage twoColours = blocksInColours(size, paletteOf(2));
    const QImage manyColours = blocksInColours(size, paletteOf(256));
    const QImage greyLevels = blocksInColours(size, {qRgb(60, 60, 60), qRgb(190, 190, 190),
                                                     qRgb(120, 120, 120)});
    const QImage blackAndWhite = blocksInColours(size, {qRgb(0, 0, 0), qRgb(255, 255, 255)});
    QImage translucent = blocksInColours(size, paletteOf(12)).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size.height() / 2; ++y) {
        for (int x = 0; x < size.width(); ++x)
            translucent.setPixel(x, y, (translucent.pixel(x, y) & 0xffffff) | 0x80000000);
    }

    // Written by Qt where Qt writes that kind, by hand where it does not.
    QTest::newRow("palette of 1 bit") << written(oneBitCopy(twoColours))
                                      << 3 << 1 << 0;
    QTest::newRow("palette of 2 bits")
            << PngBytes::encode(blocksInColours(size, paletteOf(4)), palette, 2, false) << 3 << 2 << 0;
    QTest::newRow("palette of 4 bits")
            << PngBytes::encode(blocksInColours(size, paletteOf(16)), palette, 4, false) << 3 << 4 << 0;
    QTest::newRow("palette of 8 bits") << written(manyColours) << 3 << 8 << 0;
    QTest::newRow("grey of 1 bit") << PngBytes::encode(blackAndWhite, grey, 1, false)
                                   << 0 << 1 << 0;
    QTest::newRow("grey of 16 bits")
            << written(greyLevels.convertToFormat(QImage::Format_Grayscale16)) << 0 << 16 << 0;
    QTest::newRow("RGB") << written(manyColours.convertToFormat(QImage::Format_RGB32)) << 2 << 8 << 0;
    QTest::newRow("RGBA") << written(translucent) << 6 << 8 << 0;
    QTest::newRow("interlaced RGB") << PngBytes::encode(manyColours, rgb, 8, true) << 2 << 8 << 1;
    QTest::newRow("interlaced palette of 1 bit")
            << PngBytes::encode(twoColours, palette, 1, true) << 3 << 1 << 1;
    QTest::newRow("interlaced grey of 2 bits")
            << PngBytes::encode(greyLevels, grey, 2, true) << 0 << 2 << 1;
    // Not a PNG, but read whole and scaled by the reader in the same way.
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    oneBitCopy(twoColours).save(&buffer, "BMP");
    QTest::newRow("palette of 1 bit, as a BMP") << bmp << -1 << -1 << -1;
}

void TestPictures::everyKindOfPngIsDrawnInItsColours()
{
    // Each kind is read at the size the plan keeps it as Qt reads it whole and scales
    // it: the same colours wherever the picture is not an edge between blocks.
    QFETCH(QByteArray, png);
    QFETCH(int, colourType);
    QFETCH(int, bitDepth);
    QFETCH(int, interlaced);
    const PngBytes::Header header = PngBytes::header(png);
    QCOMPARE(header.colourType, colourType);
    QCOMPARE(header.bitDepth, bitDepth);
    QCOMPARE(header.interlaced, interlaced);
    const QString picture = path("kind-") + QString::fromLatin1(QTest::currentDataTag())
                                                    .replace(QLatin1Char(' '), QLatin1Char('-'))
                          + QStringLiteral(".png");
    QVERIFY(FileBytes::write(picture, png));

    const QSize kept = PictureCache::keptSize(QSizeF(60, 30), 1.0);
    // In 32 bits before scaling: QImage::scaled() keeps a 1-bit picture in 1 bit,
    // dithered in black and white, whatever its two colours.
    const QImage whole = QImage(picture).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(whole.width() > kept.width() && whole.height() > kept.height());
    const QImage expected = whole.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage decoded = PictureDecoder::decode(picture, kept);
    QCOMPARE(decoded.size(), kept);
    int checked = 0;
    const QString wrong = firstDifferingPixel(decoded, expected, 24, &checked);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    QVERIFY(checked > kept.width() * kept.height() / 2);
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
    QTest::qWait(50);
    PlannerWindow::settle();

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
    // The tables hold what every window uses: only this test's window may be open.
    extremeWindow.reset();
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
    QVERIFY(PictureCache::knownFileCount() >= many + 1);
    QVERIFY(FurnitureItem::sharedToolTipCount() >= many);

    planner.action("actionReset")->trigger();
    PlannerWindow::settle();
    QCOMPARE(PictureCache::knownFileCount(), 1);
    QCOMPARE(FurnitureItem::sharedToolTipCount(), 0);

    planner.loadPastDialog(path("large.sav"));
    planner.loadPastDialog(path("small.sav"));
    PlannerWindow::settle();
    QCOMPARE(PictureCache::knownFileCount(), 2);
    QCOMPARE(FurnitureItem::sharedToolTipCount(), 1);
}

void TestPictures::jpegIsDecodedAtItsOwnStep_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("jpegSize");
    QTest::addColumn<QSizeF>("drawnSize");
    QTest::addColumn<QSize>("expected");
    QTest::addColumn<int>("step"); // in eighths

    // Sides that are not multiples of 8 make libjpeg round its sizes up.
    QTest::newRow("4000 x 3001 for a 250 x 188 piece")
            << "step-4000x3001.jpg" << QSize(4000, 3001) << QSizeF(250, 188) << QSize(500, 375)
            << 1;
    QTest::newRow("1601 x 1203 for a 240 x 120 piece")
            << "step-1601x1203.jpg" << QSize(1601, 1203) << QSizeF(240, 120) << QSize(400, 240)
            << 2;
    QTest::newRow("1203 x 1601 for a 120 x 240 piece")
            << "step-1203x1601.jpg" << QSize(1203, 1601) << QSizeF(120, 240) << QSize(240, 400)
            << 2;
    QTest::newRow("8000 x 6000 for the 1000 x 400 room")
            << "photo.jpg" << photoSize << QSizeF(1000, 400) << QSize(1000, 750) << 1;
}

void TestPictures::jpegIsDecodedAtItsOwnStep()
{
    // libjpeg decodes at M/8 of the picture's size directly. The decode may take no
    // more memory than that step: with Qt's allocation limit set just above it, where
    // the next step no longer fits, the picture still decodes.
    QFETCH(QString, file);
    QFETCH(QSize, jpegSize);
    QFETCH(QSizeF, drawnSize);
    QFETCH(QSize, expected);
    QFETCH(int, step);
    const QString picture = folder.filePath(file);
    if (!QFile::exists(picture))
        QVERIFY(quarters(jpegSize).save(picture));
    QCOMPARE(QImageReader(picture).size(), jpegSize);
    const QSize kept = PictureCache::keptSize(drawnSize, 1.0);
    const auto stepSize = [&](int eighths) {
        return QSize(int((jpegSize.width() * qint64(eighths) + 7) / 8),
                     int((jpegSize.height() * qint64(eighths) + 7) / 8));
    };
    const auto megabytes = [](const QSize &size) {
        return double(size.width()) * size.height() * 4 / (1024 * 1024);
    };
    const int limit = int(std::ceil(megabytes(stepSize(step))));
    QVERIFY(megabytes(stepSize(step + 1)) > limit);

    PictureDecoder::decode(picture, kept); // the decoder's own limit is set once, first
    const int ownLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(limit);
    QImageReader nextStep(picture);
    nextStep.setScaledSize(stepSize(step + 1));
    const bool nextStepRefused = nextStep.read().isNull();
    const QImage decoded = PictureDecoder::decode(picture, kept);
    const int limitDuringDecode = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(ownLimit);

    QVERIFY(nextStepRefused);
    QCOMPARE(limitDuringDecode, limit);
    QCOMPARE(decoded.size(), expected);
    const QString wrong = firstWrongQuarterPixel(decoded);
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
