#include "pairedtiming.h"
#include "ratioline.h"

#include "plan/picturecache.h"
#include "plan/picturedecoder.h"
#include "support/picturefiles.h"
#include "support/picturefixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <libheif/heif.h>

#include <cstdio>

namespace {

constexpr int ratioRuns = 7;
constexpr int memoryRuns = 3;
constexpr double heicTarget = 1.3;
// A phone's 12-megapixel photo.
const QSize photoSize(4000, 3000);
// Near WebP's largest, 16383 a side, and within the decoder's limit when decoded whole.
const QSize largeSize(16000, 16000);
const QSizeF pieceSize(300, 200);
const QSizeF roomSize(1000, 400);
const char *const makeArgument = "--make-large";
const char *const peakArgument = "--peak";

// Something like a photo for the codec: a gradient with many soft shapes on it.
QImage photoLike(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, size.width(), size.height());
    sky.setColorAt(0, QColor(40, 90, 160));
    sky.setColorAt(1, QColor(230, 190, 120));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    QRandomGenerator random(42);
    for (int shape = 0; shape < 3000; ++shape) {
        painter.setBrush(QColor::fromRgb(random.generate() | 0xff000000u));
        painter.setPen(Qt::NoPen);
        const int side = 10 + int(random.bounded(size.width() / 20));
        painter.drawEllipse(int(random.bounded(size.width())), int(random.bounded(size.height())),
                            side, side);
    }
    return image;
}

// libheif's own decode of the primary image into interleaved RGBA, at full size: the
// least any reader built on it does.
bool decodeWithLibheif(const QByteArray &path)
{
    heif_context *context = heif_context_alloc();
    heif_image_handle *handle = nullptr;
    heif_image *image = nullptr;
    const bool decoded =
            heif_context_read_from_file(context, path.constData(), nullptr).code == heif_error_Ok
            && heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok
            && heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA,
                                 nullptr).code == heif_error_Ok;
    heif_image_release(image);
    heif_image_handle_release(handle);
    heif_context_free(context);
    return decoded;
}

long statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// The child that makes the large pictures, so that the parent, whose size its
// measuring children start from, never holds one.
int makeLargePictures(const QString &folder)
{
    const QImage large = PictureFixtures::quarters(largeSize);
    for (const char *format : {"jpg", "webp", "tif"}) {
        QImageWriter writer(QDir(folder).filePath(QStringLiteral("large.%1").arg(format)));
        writer.setQuality(80);
        if (!writer.write(large))
            return 1;
    }
    return 0;
}

// The child that decodes one picture as the room, printing how far its resident
// memory peaked above what it held before the decode.
int measurePeak(const QString &path)
{
    PictureDecoder::loadReaders();
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (!clearRefs.open(QIODevice::WriteOnly) || clearRefs.write("5") != 1)
        return 1;
    clearRefs.close();
    const long before = statusKb("VmRSS");
    const QImage decoded = PictureDecoder::decode(path, PictureCache::keptSize(roomSize, 1.0));
    if (decoded.isNull())
        return 1;
    std::printf("PEAK_KB %ld\n", statusKb("VmHWM") - before);
    return 0;
}

// The peak of a child decoding path; -1 when it fails.
double peakMbOfChild(const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(peakArgument), path});
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return -1;
    const QByteArray line = child.readAllStandardOutput().trimmed();
    return line.startsWith("PEAK_KB ") ? line.mid(8).toLong() / 1024.0 : -1;
}

} // namespace

// The formats beyond PNG and JPEG: decoding a phone's HEIC photo for a piece, against
// libheif's own decode of it; and the peak memory of decoding a large WebP and TIFF as
// the room, against a JPEG of the same size.
class BenchFormats : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void heicPhotoForAPiece();
    void peakMemoryOfLargePictures();

private:
    QTemporaryDir directory;
};

void BenchFormats::initTestCase()
{
    QVERIFY(directory.isValid());
    const QString failure = PictureFiles::writeHeif(directory.filePath("photo.heic"),
                                                    photoLike(photoSize),
                                                    PictureFiles::HeifCodec::Hevc);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    PictureDecoder::loadReaders();
}

void BenchFormats::heicPhotoForAPiece()
{
    const QString photo = directory.filePath("photo.heic");
    const QSize kept = PictureCache::keptSize(pieceSize, 1.0);
    QCOMPARE(PictureDecoder::decode(photo, kept).size(), kept);
    QVERIFY(decodeWithLibheif(QFile::encodeName(photo)));

    PairedTiming timing(ratioRuns);
    timing.setFigure([&] { PictureDecoder::decode(photo, kept); });
    timing.setFloor([&] { decodeWithLibheif(QFile::encodeName(photo)); });
    PairedTiming::report(QStringLiteral("12 MP HEIC photo for a 300 x 200 cm piece, vs libheif's decode"),
                         timing.measure(), heicTarget);
}

void BenchFormats::peakMemoryOfLargePictures()
{
    QVERIFY(QProcess::execute(QCoreApplication::applicationFilePath(),
                              {QString::fromLatin1(makeArgument), directory.path()}) == 0);
    const auto medianPeak = [this](const char *file) {
        QList<double> peaks;
        for (int run = 0; run < memoryRuns; ++run)
            peaks.append(peakMbOfChild(directory.filePath(QLatin1String(file))));
        return PairedTiming::median(peaks);
    };
    const double jpegMb = medianPeak("large.jpg");
    QVERIFY2(jpegMb > 0, "decoding the JPEG failed");
    for (const char *file : {"large.webp", "large.tif"}) {
        const double peakMb = medianPeak(file);
        QVERIFY2(peakMb > 0, file);
        printRatioLine(QStringLiteral("peak memory decoding %1 (16000 x 16000) as the room, vs a JPEG")
                               .arg(QLatin1String(file)),
                       peakMb, jpegMb, "MB");
    }
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], makeArgument) == 0)
        return makeLargePictures(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], peakArgument) == 0)
        return measurePeak(QString::fromLocal8Bit(argv[2]));
    BenchFormats bench;
    return QTest::qExec(&bench, argc, argv);
}

#include "bench_formats.moc"
