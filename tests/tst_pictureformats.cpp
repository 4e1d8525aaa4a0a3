#include "dialogs/definenewitem.h"
#include "plan/picturecache.h"
#include "plan/picturedecoder.h"
#include "support/dialogform.h"
#include "support/filebytes.h"
#include "support/modaldriver.h"
#include "support/picturefiles.h"
#include "support/picturefixtures.h"
#include "support/planbytes.h"
#include "support/plannerwindow.h"

#include <QApplication>
#include <QDir>
#include <QGraphicsScene>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>

using namespace PictureFixtures;
using namespace PictureFiles;

namespace {

// Not square and not a multiple of 8 or 16, the block sizes of the codecs.
const QSize pictureSize(360, 234);

// The argument that makes the test program load the readers and list its libraries.
constexpr char loadReadersMode[] = "--load-readers";

// The argument that makes it decode a picture with little address space to spare.
constexpr char decodeInLittleMemoryMode[] = "--decode-in-little-memory";
// How much more address space that decode may take than the process had before.
constexpr qint64 littleMemoryBytes = 384 * 1024 * 1024;

// A colour no picture of the tests shows: where it is drawn, a picture has been read
// from outside its own file.
const QColor outsideColour(255, 0, 255);

// The picture's bytes with the four bytes after the first occurrence of marker (and
// the four after those) set to width and height, big-endian, as HEIF's 'ispe' box
// keeps them after its version and flags.
QByteArray withHeifSize(QByteArray heif, quint32 width, quint32 height)
{
    const qsizetype at = heif.indexOf("ispe");
    if (at < 0)
        return {};
    for (int byte = 0; byte < 4; ++byte) {
        heif[at + 8 + byte] = char(width >> (24 - 8 * byte));
        heif[at + 12 + byte] = char(height >> (24 - 8 * byte));
    }
    return heif;
}

void appendLittleEndian(QByteArray &bytes, quint32 value, int byteCount)
{
    for (int byte = 0; byte < byteCount; ++byte)
        bytes.append(char((value >> (8 * byte)) & 0xff));
}

// A grey TIFF that says it is width x height, uncompressed, with one strip of 16 bytes.
QByteArray tiffHeaderOnly(quint32 width, quint32 height)
{
    QByteArray tiff("II*\0", 4);
    appendLittleEndian(tiff, 8, 4);
    const QList<std::array<quint32, 3>> entries = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
        {273, 4, 8 + 2 + 8 * 12 + 4}, {278, 4, height}, {279, 4, 16},
    };
    appendLittleEndian(tiff, quint32(entries.size()), 2);
    for (const auto &[tag, type, value] : entries) {
        appendLittleEndian(tiff, tag, 2);
        appendLittleEndian(tiff, type, 2);
        appendLittleEndian(tiff, 1, 4);
        appendLittleEndian(tiff, value, type == 3 ? 2 : 4);
        if (type == 3)
            appendLittleEndian(tiff, 0, 2);
    }
    appendLittleEndian(tiff, 0, 4);
    return tiff + QByteArray(16, '\x80');
}

// A lossless WebP whose header says it is width x height, its pixels left as they were:
// 14 bits each for the width and height less one, after the signature byte.
QByteArray withWebpSize(QByteArray webp, quint32 width, quint32 height)
{
    const qsizetype at = webp.indexOf("VP8L");
    if (at < 0)
        return {};
    const qsizetype bits = at + 9;
    quint32 header = 0;
    for (int byte = 3; byte >= 0; --byte)
        header = (header << 8) | quint8(webp.at(bits + byte));
    header = (header & 0xf0000000u) | ((height - 1) << 14) | (width - 1);
    for (int byte = 0; byte < 4; ++byte)
        webp[bits + byte] = char(header >> (8 * byte));
    return webp;
}

// How many pixels of the row between two sharp halves are neither of the two colours.
int blendedPixels(const QImage &image, int y, const QColor &left, const QColor &right)
{
    int blended = 0;
    for (int x = 0; x < image.width(); ++x) {
        const QRgb pixel = image.pixel(x, y);
        if (!isNear(pixel, left) && !isNear(pixel, right))
            ++blended;
    }
    return blended;
}

} // namespace

Q_DECLARE_METATYPE(Target)

// Pictures in the formats people bring besides PNG and JPEG: WebP, AVIF, HEIC, TIFF,
// SVG and PDF, drawn upright and at the size they are shown, and hostile files of each
// drawing the picture or nothing.
class TestPictureFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readersAreLoadedUpFront(); // first, before any test has read a PDF
    void picturesAreDrawnUpright_data();
    void picturesAreDrawnUpright();
    void drawingsAreRenderedAtTheKeptSize_data();
    void drawingsAreRenderedAtTheKeptSize();
    void drawingsForHugeRoomsStayWithinBounds_data();
    void drawingsForHugeRoomsStayWithinBounds();
    void drawingsAreSharpAtRatioTwo();
    void hostilePicturesDrawThePictureOrNothing_data();
    void hostilePicturesDrawThePictureOrNothing();
    void picturesDecodeWithinLittleMemory_data();
    void picturesDecodeWithinLittleMemory();
    void heifStaysWithinTheAllocationLimit_data();
    void heifStaysWithinTheAllocationLimit();
    void fileDialogOffersEveryReadableFormat();

private:
    QString path(const QString &fileName) const { return folder.filePath(fileName); }
    void write(const QString &fileName, const QByteArray &bytes) const
    {
        QVERIFY2(FileBytes::write(path(fileName), bytes), qPrintable(fileName));
    }

    QTemporaryDir folder;
};

void TestPictureFormats::initTestCase()
{
    QVERIFY(folder.isValid());
    PlannerWindow::ignorePlatformNotices();
    const QImage upright = quarters(pictureSize);
    QVERIFY(upright.save(path("quarters.png")));
    const QList<std::pair<const char *, QStringList>> converted = {
        {"lossy.webp", {"-quality", "90"}},
        {"lossless.webp", {"-define", "webp:lossless=true"}},
        {"plain.tif", {}},
    };
    for (const auto &[file, options] : converted) {
        const QString failure = convert(path("quarters.png"), path(file), options);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    // An animation whose first frame is the picture and whose second is plain white.
    QVERIFY2(convert(path("quarters.png"), path("animated.webp"),
                     {"(", "-size", "360x234", "xc:white", ")", "-loop", "0"}).isEmpty(),
             "convert animated.webp");
    QVERIFY(QImageReader(path("animated.webp")).supportsAnimation());
    // A scan of two pages: the first is the picture, the second plain white.
    const QString failure = convert(path("quarters.png"), path("pages.tif"),
                                    {"(", "-size", "360x234", "xc:white", ")"});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QCOMPARE(QImageReader(path("pages.tif")).imageCount(), 2);

    // Stored on its side, with the EXIF orientation that turns it back.
    const QImage onItsSide = upright.transformed(QTransform().rotate(-90));
    QVERIFY(onItsSide.save(path("on-its-side.png")));
    QVERIFY2(convert(path("on-its-side.png"), path("on-its-side.webp"), {"-quality", "90"}).isEmpty(),
             "convert on-its-side.webp");
    write("turned.webp", webpWithOrientation(FileBytes::read(path("on-its-side.webp")),
                                             onItsSide.size(), 6));

    QImageWriter turnedTiff(path("turned.tif"));
    turnedTiff.setTransformation(QImageIOHandler::TransformationRotate90);
    QVERIFY(turnedTiff.write(upright.transformed(QTransform().rotate(-90))));
    QCOMPARE(QImageReader(path("turned.tif")).transformation(),
             QImageIOHandler::TransformationRotate90);

    const QList<std::tuple<const char *, HeifCodec, Orientation>> heifs = {
        {"plain.heic", HeifCodec::Hevc, 1}, {"plain.avif", HeifCodec::Av1, 1},
        {"turned.heic", HeifCodec::Hevc, 6}, {"mirrored.heic", HeifCodec::Hevc, 2},
        {"upside-down.avif", HeifCodec::Av1, 3},
    };
    for (const auto &[file, codec, orientation] : heifs) {
        const QString failure = writeHeif(path(file), upright, codec, orientation);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
    // The phone's own name, in capitals.
    QVERIFY(QFile::copy(path("turned.heic"), path("IMG_0042.HEIC")));

    write("plain.svg", svgQuarters("360", "234"));
    write("plain.pdf", pdfQuarters(QSizeF(360, 234)));
    QImage outside(8, 8, QImage::Format_RGB32);
    outside.fill(outsideColour);
    QVERIFY(outside.save(path("outside.png")));
}

void TestPictureFormats::picturesAreDrawnUpright_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Target>("target");
    for (const char *file : {"lossy.webp", "lossless.webp", "plain.avif", "plain.heic",
                             "animated.webp", "plain.tif", "pages.tif", "turned.tif",
                             "turned.webp", "turned.heic",
                             "mirrored.heic", "upside-down.avif", "IMG_0042.HEIC", "plain.svg",
                             "plain.pdf"}) {
        QTest::addRow("%s as the room", file) << file << Target::Room;
        QTest::addRow("%s as a piece", file) << file << Target::Piece;
    }
}

void TestPictureFormats::picturesAreDrawnUpright()
{
    QFETCH(QString, file);
    QFETCH(Target, target);
    const QString planFile = path("plan.sav");
    QVERIFY(PlanBytes::writeFile(planShowing(path(file), target), planFile));

    PlannerWindow planner;
    planner.load(planFile);
    const QString wrong = firstWrongQuarterPixel(shownArea(planner, target));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictureFormats::drawingsAreRenderedAtTheKeptSize_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QSizeF>("drawnSize");

    // Declared far smaller than drawn: rendered at the declared size, they would be
    // blown up and blurred.
    QTest::newRow("SVG of 40 x 20 as a 170 x 80 piece")
            << svgQuarters("40", "20") << "svg" << QSizeF(170, 80);
    QTest::newRow("PDF page of 40 x 20 points as the room")
            << pdfQuarters(QSizeF(40, 20)) << "pdf" << QSizeF(1000, 400);
    // Declared far larger: rendered at the declared size, they would take gigabytes.
    QTest::newRow("SVG of 10^8 px as the room")
            << svgQuarters("100000000", "100000000") << "svg" << QSizeF(1000, 400);
    QTest::newRow("PDF page 200 inches wide as a piece")
            << pdfQuarters(QSizeF(200 * 72, 100 * 72)) << "pdf" << QSizeF(170, 80);
}

void TestPictureFormats::drawingsAreRenderedAtTheKeptSize()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QFETCH(QSizeF, drawnSize);
    const QString file = path(QStringLiteral("%1.%2").arg(QTest::currentDataTag(), suffix));
    QVERIFY(FileBytes::write(file, bytes));
    const QSize kept = PictureCache::keptSize(drawnSize, 1.0);
    const QImage decoded = PictureDecoder::decode(file, kept);
    QCOMPARE(decoded.size(), kept);
    const QString wrong = firstWrongQuarterPixel(decoded);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TestPictureFormats::drawingsForHugeRoomsStayWithinBounds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSizeF>("roomSize");
    // Only a plan file can carry such rooms; kept whole, they would take gigabytes.
    QTest::addColumn<QSize>("expected");
    QTest::newRow("SVG as a room 600600 cm wide")
            << "plain.svg" << QSizeF(600600, 400) << QSize(32767, 21);
    QTest::newRow("PDF as a room 30000 cm square")
            << "plain.pdf" << QSizeF(30000, 30000) << QSize(8000, 8000);
    QTest::newRow("SVG as a room 20000 x 5000 cm")
            << "plain.svg" << QSizeF(20000, 5000) << QSize(16000, 4000);
}

void TestPictureFormats::drawingsForHugeRoomsStayWithinBounds()
{
    QFETCH(QString, file);
    QFETCH(QSizeF, roomSize);
    const QSize kept = PictureCache::keptSize(roomSize, 1.0);
    const QImage decoded = PictureDecoder::decode(path(file), kept);
    QFETCH(QSize, expected);
    // Made smaller in proportion, to 8000 x 8000 pixels' worth, or to the 32767 pixels
    // a side Qt's painter can address.
    QCOMPARE(decoded.size(), expected);
    QVERIFY(qint64(expected.width()) * expected.height() <= PictureDecoder::largestDrawingPixels);
}

void TestPictureFormats::drawingsAreSharpAtRatioTwo()
{
    // A small SVG drawn as the room on a screen of ratio 2: the line between the
    // quarters stays one device pixel sharp. Declared 3 x 3, its middle lines fall
    // inside pixels, which a picture rendered at that size and blown up would smear.
    write("small.svg", svgQuarters("3", "3"));
    const QString planFile = path("plan.sav");
    QVERIFY(PlanBytes::writeFile(planShowing(path("small.svg"), Target::Room), planFile));
    PlannerWindow planner;
    planner.load(planFile);

    QImage shown(roomArea.size().toSize() * 2, QImage::Format_RGB32);
    shown.setDevicePixelRatio(2);
    const auto render = [&] {
        shown.fill(Qt::black);
        QPainter painter(&shown);
        planner.scene()->render(&painter, roomArea, roomArea);
    };
    // The first paint at ratio 2 asks for the picture at that size; it arrives later.
    render();
    QVERIFY(planner.waitForPictures());
    render();
    const QString wrong = firstWrongQuarterPixel(shown);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    for (int y : {10, shown.height() / 4, shown.height() - 10})
        QVERIFY2(blendedPixels(shown, y, topLeft, topRight) <= 2
                         || blendedPixels(shown, y, bottomLeft, bottomRight) <= 2,
                 qPrintable(QStringLiteral("row %1 is blurred").arg(y)));
}

void TestPictureFormats::hostilePicturesDrawThePictureOrNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("mayShowPicture"); // else it must draw nothing

    const QByteArray heic = FileBytes::read(path("plain.heic"));
    const QByteArray avif = FileBytes::read(path("plain.avif"));
    const QByteArray webp = FileBytes::read(path("lossy.webp"));
    const QByteArray tiff = FileBytes::read(path("plain.tif"));
    const QByteArray pdf = pdfQuarters(QSizeF(360, 234));
    const QByteArray svg = svgQuarters("360", "234");

    QTest::newRow("HEIC saying 60000 x 60000 with little data")
            << withHeifSize(heic, 60000, 60000) << "heic" << false;
    QTest::newRow("AVIF saying 16000 x 16000 with little data")
            << withHeifSize(avif, 16000, 16000) << "avif" << false;
    QTest::newRow("WebP saying 16000 x 16000 with little data")
            << withWebpSize(FileBytes::read(path("lossless.webp")), 16000, 16000) << "webp" << true;
    QTest::newRow("TIFF saying 100000 x 100000 with little data")
            << tiffHeaderOnly(100000, 100000) << "tif" << false;
    QTest::newRow("truncated HEIC") << heic.left(heic.size() / 2) << "heic" << false;
    QTest::newRow("truncated AVIF") << avif.left(avif.size() / 2) << "avif" << false;
    QTest::newRow("truncated WebP") << webp.left(webp.size() / 2) << "webp" << true;
    QTest::newRow("truncated TIFF") << tiff.left(tiff.size() / 2) << "tif" << true;
    QTest::newRow("truncated PDF") << pdf.left(pdf.size() / 2) << "pdf" << true;
    QTest::newRow("truncated SVG") << svg.left(svg.size() / 2) << "svg" << true;
    QTest::newRow("HEIC bytes named .png") << heic << "png" << true;

    QTest::newRow("SVG of nested entities") << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE svg [
<!ENTITY a "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
<!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
]>
<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"><text>&g;</text></svg>
)") << "svg" << true;
    const QString outside = path("outside.png");
    for (const auto &[name, reference] : {
                 std::pair{"SVG drawing another file by its path", outside},
                 std::pair{"SVG drawing another file by its URL", QUrl::fromLocalFile(outside).toString()},
                 std::pair{"SVG drawing another file beside it", QStringLiteral("outside.png")},
                 std::pair{"SVG drawing a picture from the network",
                           QStringLiteral("http://127.0.0.1:9/outside.png")},
         }) {
        QTest::newRow(name) << QStringLiteral(R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">
<image x="0" y="0" width="40" height="20" xlink:href="%1" href="%1"/>
</svg>
)").arg(reference).toUtf8() << "svg" << true;
    }
    QTest::newRow("SVG using another file's drawing")
            << QStringLiteral(R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="20">
<use xlink:href="%1#all" href="%1#all"/>
</svg>
)").arg(path("outside.svg")).toUtf8() << "svg" << true;
    QTest::newRow("PDF of 5000 pages") << pdfQuarters(QSizeF(360, 234), 5000) << "pdf" << true;
    QTest::newRow("PDF locked by a password")
            << pdfQuarters(QSizeF(360, 234), 1,
                           "/Encrypt << /Filter /Standard /V 1 /R 2 /Length 40 /P -4 "
                           "/O <" + QByteArray(64, 'a') + "> /U <" + QByteArray(64, 'b') + "> >> "
                           "/ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>]")
            << "pdf" << false;
}

void TestPictureFormats::hostilePicturesDrawThePictureOrNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, suffix);
    QFETCH(bool, mayShowPicture);
    QVERIFY(!bytes.isEmpty());
    // The drawing another SVG would lend, in the colour that must never show.
    write("outside.svg", QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="all" width="40" height="20" fill="%1"/></svg>)")
                                 .arg(outsideColour.name()).toUtf8());
    const QString file = path(QStringLiteral("hostile-%1.%2").arg(QTest::currentDataTag(), suffix)
                                      .replace(' ', '-'));
    QVERIFY(FileBytes::write(file, bytes));

    const QSize kept = PictureCache::keptSize(QSizeF(170, 80), 1.0);
    const QImage decoded = PictureDecoder::decode(file, kept);
    QVERIFY(decoded.width() <= kept.width() && decoded.height() <= kept.height());
    if (!mayShowPicture)
        QVERIFY(decoded.isNull());

    const QString planFile = path("plan.sav");
    QVERIFY(PlanBytes::writeFile(planShowing(file, Target::Piece), planFile));
    PlannerWindow planner;
    planner.load(planFile);
    const QImage shown = shownArea(planner, Target::Piece);
    if (!mayShowPicture) {
        const QString drawn = firstPixelOtherThan(shown, Qt::black);
        QVERIFY2(drawn.isEmpty(), qPrintable(drawn));
    }
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            QVERIFY2(!isNear(shown.pixel(x, y), outsideColour),
                     qPrintable(QStringLiteral("(%1, %2) shows another file").arg(x).arg(y)));
    }
}

void TestPictureFormats::picturesDecodeWithinLittleMemory_data()
{
    QTest::addColumn<QString>("file");
    for (const char *file : {"lossy.webp", "turned.webp", "plain.heic", "plain.avif", "plain.svg",
                             "plain.tif"})
        QTest::newRow(file) << file;
}

void TestPictureFormats::picturesDecodeWithinLittleMemory()
{
    // A small picture needs little memory to read, whatever its format: a reader that
    // set aside room for the largest file it accepts would fail here.
    QFETCH(QString, file);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(decodeInLittleMemoryMode), path(file)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.readAllStandardOutput().trimmed(), QByteArray("340x160"));
}

void TestPictureFormats::heifStaysWithinTheAllocationLimit_data()
{
    QTest::addColumn<int>("limitMb");
    QTest::addColumn<bool>("read");
    // 1200 x 1000 takes 12 MB at the handler's count of ten bytes a pixel.
    QTest::newRow("a limit of 64 MB reads it") << 64 << true;
    QTest::newRow("a limit of 8 MB refuses it") << 8 << false;
}

void TestPictureFormats::heifStaysWithinTheAllocationLimit()
{
    QFETCH(int, limitMb);
    QFETCH(bool, read);
    const QString file = path("1200x1000.heic");
    if (!QFile::exists(file))
        QVERIFY2(writeHeif(file, quarters(QSize(1200, 1000)), HeifCodec::Hevc).isEmpty(), "HEIC");
    const int before = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(limitMb);
    QImageReader reader(file);
    const QSize size = reader.size();
    const QImage image = reader.read();
    QImageReader::setAllocationLimit(before);
    // The size is known either way: only the decode is refused.
    QCOMPARE(size, QSize(1200, 1000));
    QCOMPARE(image.isNull(), !read);
    if (read)
        QCOMPARE(image.size(), QSize(1200, 1000));
}

void TestPictureFormats::readersAreLoadedUpFront()
{
    // A decoder that may open no more files once it has its picture needs every
    // reader and the libraries behind them in memory before. Looked at in a fresh
    // process: here, writing the first picture has loaded every plugin already.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(loadReadersMode)});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY2(!lines.at(0).contains("libQt6Pdf.so"), "the fresh process had read a PDF already");
    for (const char *library : {"libqwebp.so", "libqtiff.so", "libqsvg.so", "libqpdf.so",
                                "libQt6Svg.so", "libQt6Pdf.so", "libheif.so", "libwebp.so"})
        QVERIFY2(lines.at(1).contains(library), library);
}

void TestPictureFormats::fileDialogOffersEveryReadableFormat()
{
    QStandardPaths::setTestModeEnabled(true);
    DefineNewItem dialog;
    ModalDriver driver;
    QStringList filters;
    QString picked;
    QVERIFY(driver.runModal(dialog, [&] {
        driver.answerFileDialog(path("IMG_0042.HEIC"), &filters);
        DialogForm::press(dialog, "pushButton");
        picked = DialogForm::pictureFields(dialog).constFirst();
        dialog.close();
    }));
    QCOMPARE(filters.size(), 3);
    QCOMPARE(filters.at(0), QStringLiteral("Images (*.png *.jpg *.jpeg)"));
    QCOMPARE(filters.at(2), QStringLiteral("All files (*)"));
    // The middle filter names the formats the readers report, in both cases.
    for (const char *pattern : {"*.heic", "*.HEIC", "*.avif", "*.webp", "*.WEBP", "*.tif",
                                "*.tiff", "*.svg", "*.pdf", "*.PDF", "*.png", "*.jpg"})
        QVERIFY2(filters.at(1).contains(QLatin1String(pattern) + ' ')
                         || filters.at(1).contains(QLatin1String(pattern) + ')'),
                 qPrintable(filters.at(1)));
    QCOMPARE(picked, path("IMG_0042.HEIC"));
}

namespace {

// The libraries the process has mapped, on one line.
QByteArray mappedLibraries()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QByteArray libraries;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (line.contains(".so"))
            libraries += line.mid(line.lastIndexOf(' ') + 1) + ' ';
    }
    return libraries;
}

// The child of picturesDecodeWithinLittleMemory: the picture's decoded size as a
// 170 x 80 piece keeps it, decoded with little address space to spare.
int decodeInLittleMemory(const QString &file)
{
    PictureDecoder::loadReaders();
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 1;
    qint64 sizeKb = -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            sizeKb = line.mid(7).trimmed().split(' ').first().toLongLong();
    }
    const rlimit limit{rlim_t(sizeKb * 1024 + littleMemoryBytes), rlim_t(sizeKb * 1024 + littleMemoryBytes)};
    if (sizeKb < 0 || setrlimit(RLIMIT_AS, &limit) != 0)
        return 1;
    const QImage decoded = PictureDecoder::decode(file, PictureCache::keptSize(QSizeF(170, 80), 1.0));
    std::printf("%dx%d\n", decoded.width(), decoded.height());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The child of readersAreLoadedUpFront: the libraries before and after.
    if (argc == 2 && qstrcmp(argv[1], loadReadersMode) == 0) {
        const QByteArray before = mappedLibraries();
        PictureDecoder::loadReaders();
        std::printf("%s\n%s\n", before.constData(), mappedLibraries().constData());
        return 0;
    }
    if (argc == 3 && qstrcmp(argv[1], decodeInLittleMemoryMode) == 0)
        return decodeInLittleMemory(QString::fromLocal8Bit(argv[2]));
    TestPictureFormats test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pictureformats.moc"
