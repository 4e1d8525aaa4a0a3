#include "plan/picturecache.h"
#include "plan/picturedecoder.h"
#include "support/filebytes.h"
#include "support/picturefixtures.h"
#include "support/planbytes.h"
#include "support/plannerwindow.h"
#include "support/pngbytes.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <cmath>
#include <memory>

using namespace PictureFixtures;

namespace {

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

} // namespace

// The sizes on the way from a file to the screen: any size, place and turn a plan file
// may give, pictures of every PNG colour type and depth, and the steps at which a JPEG
// is decoded.
class TestPictureSizes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void extremeSizesFromAPlanFile_data();
    void extremeSizesFromAPlanFile();
    void everyKindOfPngIsDrawnInItsColours_data();
    void everyKindOfPngIsDrawnInItsColours();
    void jpegIsDecodedAtItsOwnStep_data();
    void jpegIsDecodedAtItsOwnStep();

private:
    QString path(const char *fileName) const { return folder.filePath(QLatin1String(fileName)); }

    QTemporaryDir folder;
    std::unique_ptr<PlannerWindow> extremeWindow;
};

void TestPictureSizes::initTestCase()
{
    QVERIFY(folder.isValid());
    // Small and of one colour, so that any part of it shows that colour, however far
    // it is stretched; larger than twice the drawn size along some axis in most
    // extreme cases, so that it is decoded at reduced scale.
    QImage plain(200, 150, QImage::Format_RGB32);
    plain.fill(topRight);
    for (const char *file : {"plain.png", "plain.jpg", "plain.bmp"})
        QVERIFY(plain.save(path(file)));
}

void TestPictureSizes::extremeSizesFromAPlanFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("extremeCase");
    const QList<ExtremeCase> cases = extremeCases();
    for (const char *file : {"plain.png", "plain.jpg", "plain.bmp"}) {
        for (int index = 0; index < cases.size(); ++index)
            QTest::addRow("%s, %s", cases[index].name, file) << file << index;
    }
}

void TestPictureSizes::extremeSizesFromAPlanFile()
{
    // Any whole number is a size a plan file may give, and any real number a place or
    // a turn: the sizes on the way to the screen (the kept size, the decode, the item's
    // rectangle) must neither overflow nor draw anywhere but where the piece lies.
    QFETCH(QString, file);
    QFETCH(int, extremeCase);
    const ExtremeCase extreme = extremeCases().at(extremeCase);
    const QString planFile = folder.filePath(QStringLiteral("extreme.sav"));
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

void TestPictureSizes::everyKindOfPngIsDrawnInItsColours_data()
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

void TestPictureSizes::everyKindOfPngIsDrawnInItsColours()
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

void TestPictureSizes::jpegIsDecodedAtItsOwnStep_data()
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
    QTest::newRow("4000 x 3000 for a 250 x 188 piece, sides that 8 divides")
            << "step-4000x3000.jpg" << QSize(4000, 3000) << QSizeF(250, 188) << QSize(500, 375)
            << 1;
}

void TestPictureSizes::jpegIsDecodedAtItsOwnStep()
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

QTEST_MAIN(TestPictureSizes)
#include "tst_picturesizes.moc"
