#include "picturedecoder.h"

#include "plan/heifimagehandler.h"
#include "plan/webporientation.h"
#include "plan/webppicture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QXmlStreamReader>
#include <QtPlugin>

#include <algorithm>
#include <cmath>

// libheif's reader is linked into the program: whatever decodes pictures has it.
Q_IMPORT_PLUGIN(HeifImagePlugin)

namespace {

// Qt refuses any decode past 128 MB, which a 33-megapixel photo already is when its
// format has to be decoded whole. The limit is process-wide, so it is raised once.
void raiseDecodeLimit()
{
    static const bool raised = [] {
        if (QImageReader::allocationLimit() < PictureDecoder::fullDecodeLimitMb)
            QImageReader::setAllocationLimit(PictureDecoder::fullDecodeLimitMb);
        return true;
    }();
    Q_UNUSED(raised);
}

// libjpeg decodes a JPEG at M/8 of its size (M from 1 to 8) directly, each side
// rounded up. Qt picks M from the size asked for: the least M at which M/8 of each
// side, unrounded, is at least as large. Asked for a size in between, it decodes at the
// next step and scales from there, which for a room far wider than the photo's
// proportions means a transient copy several times the kept one; asked for libjpeg's
// rounded-up size of a side that 8/M does not divide, likewise (a 4000 x 3001 photo
// asked for 500 x 376 decodes at 1000 x 751). So a JPEG is kept at the coarsest M/8
// that still gives one picture pixel per screen pixel along both axes (bound is twice
// that), each side rounded down: Qt then decodes at M/8 and trims at most one pixel
// a side.
QSize jpegStepSize(const QSize &upright, const QSize &bound)
{
    // In 64 bits: a plan file may make the bound as large as an int goes.
    const qint64 screenWidth = (qint64(bound.width()) + 1) / 2;
    const qint64 screenHeight = (qint64(bound.height()) + 1) / 2;
    for (int eighths = 1; eighths < 8; ++eighths) {
        const QSize step(int(std::max<qint64>(1, upright.width() * qint64(eighths) / 8)),
                         int(std::max<qint64>(1, upright.height() * qint64(eighths) / 8)));
        if (step.width() >= screenWidth && step.height() >= screenHeight)
            return step.boundedTo(bound);
    }
    return upright.boundedTo(bound);
}

// Qt scales a 1-bit picture (a palette of two colours, or black and white) into 1 bit
// again, dithered in black and white whatever its two colours, and its readers scale
// that way when asked for a smaller size: such a picture is read whole and scaled from
// 32 bits here.
bool isOneBit(const QImageReader &reader)
{
    const QImage::Format format = reader.imageFormat();
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB;
}

// Whether the 32-bit copy of a picture of that size stays within the decode limit.
bool fitsInLimit(const QSize &size)
{
    const qint64 bytes = qint64(size.width()) * size.height() * 4;
    return bytes <= qint64(PictureDecoder::fullDecodeLimitMb) * 1024 * 1024;
}

// The most of a picture file read into memory whole (an SVG, a WebP).
constexpr qint64 largestFileBytes = qint64(PictureDecoder::fullDecodeLimitMb) * 1024 * 1024;

// Drawings have no pixels of their own: they are rendered at whatever size is asked.
bool isDrawing(const QByteArray &format)
{
    return format == "svg" || format == "svgz" || format == "pdf";
}

// The size a drawing is rendered at: the bound, made smaller in proportion where it
// would pass largestDrawingPixels, or a side would pass what Qt's painter can address
// (a plan file may make a room as large as an int goes).
QSize drawingSize(const QSize &bound)
{
    constexpr double largestSide = 32767;
    const double width = bound.width();
    const double height = bound.height();
    const double shrink = std::min({1.0, std::sqrt(double(PictureDecoder::largestDrawingPixels) / (width * height)),
                                    largestSide / width, largestSide / height});
    return QSize(std::max(1, int(width * shrink)), std::max(1, int(height * shrink)));
}

// Whether the SVG draws or uses anything but itself: an href (SVG's own or XLink's)
// that is neither a fragment of the document (#id) nor data in place (data:...). Qt
// would read such a file from disk while parsing, whatever it is; a document that
// cannot be parsed refers to nothing.
bool refersOutside(const QByteArray &svg)
{
    QXmlStreamReader xml(svg);
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            if (attribute.name() != QLatin1String("href"))
                continue;
            const QStringView target = attribute.value().trimmed();
            if (!target.startsWith(u'#') && !target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// An SVG that refers to nothing outside itself, rendered at the size it is kept at.
QImage decodeSelfContainedSvg(QIODevice *device, const QSize &bound)
{
    QByteArray svg = PictureDecoder::readWhole(device, largestFileBytes);
    if (svg.isNull() || refersOutside(svg))
        return {};
    QBuffer buffer(&svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    reader.setScaledSize(drawingSize(bound));
    return reader.read();
}

// Reads a picture of pixels no larger than bound, upright as turn says: at reduced
// scale where the reader can, scaled from one full decode where it cannot.
QImage decodeRaster(QImageReader &reader, QImageIOHandler::Transformations turn, const QSize &bound)
{
    // The scaled size is asked for as the picture is stored, before it is turned.
    const QSize stored = reader.size();
    const bool oneBit = isOneBit(reader);
    if (stored.isValid() && oneBit && !fitsInLimit(stored))
        return {};
    if (stored.isValid() && !oneBit) {
        const bool onItsSide = turn.testFlag(QImageIOHandler::TransformationRotate90);
        const QSize upright = onItsSide ? stored.transposed() : stored;
        QSize kept = upright.boundedTo(bound);
        if (kept != upright && reader.format() == "jpeg")
            kept = jpegStepSize(upright, bound);
        if (kept != upright)
            reader.setScaledSize(onItsSide ? kept.transposed() : kept);
    }
    QImage image = reader.read();
    // Qt turns what its readers report; a turn found elsewhere is applied here.
    if (!reader.autoTransform())
        image = WebpOrientation::applied(image, turn);
    // A format that cannot tell its size before decoding, and a 1-bit picture, are
    // scaled afterwards.
    const QSize kept = image.size().boundedTo(bound);
    if (image.isNull() || kept == image.size())
        return image;
    if (image.depth() == 1) {
        if (!fitsInLimit(image.size()))
            return {};
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                              : QImage::Format_RGB32);
    }
    return image.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// A WebP file, turned as its EXIF chunk says, which Qt's reader leaves aside: read
// into memory, since the chunk usually comes after the pixels. A still picture is
// decoded by libwebp at reduced size; Qt's reader gives an animation's first frame.
QImage decodeWebp(QIODevice *device, const QSize &bound)
{
    QByteArray webp = PictureDecoder::readWhole(device, largestFileBytes);
    if (webp.isNull())
        return {};
    if (!WebpPicture::isAnimation(webp))
        return WebpPicture::decode(webp, bound);
    QBuffer buffer(&webp);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "webp");
    reader.setAutoTransform(false);
    return decodeRaster(reader, WebpOrientation::of(webp), bound);
}

} // namespace

void PictureDecoder::loadReaders()
{
    raiseDecodeLimit();
    HeifImageHandler::initialiseLibrary();
    // A reader asked for a format makes that format's handler, which loads its plugin
    // and the libraries the plugin needs; the empty picture itself reads nothing.
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        QBuffer nothing;
        nothing.open(QIODevice::ReadOnly);
        QImageReader(&nothing, format).canRead();
    }
}

QList<QByteArray> PictureDecoder::readableFormats()
{
    return QImageReader::supportedImageFormats();
}

QByteArray PictureDecoder::readWhole(QIODevice *device, qint64 largestBytes)
{
    // Read a piece at a time: QIODevice::read(n) allocates n bytes before reading any.
    constexpr qint64 pieceBytes = qint64(256) * 1024;
    QByteArray whole("");
    if (!device->isSequential()) {
        const qint64 remaining = device->size() - device->pos();
        if (remaining > largestBytes)
            return {};
        whole.reserve(remaining);
    }
    for (;;) {
        const QByteArray piece = device->read(pieceBytes);
        if (piece.isEmpty())
            return whole;
        if (whole.size() + piece.size() > largestBytes)
            return {};
        whole += piece;
    }
}

bool PictureDecoder::isBuiltIn(const QString &path)
{
    return path.startsWith(QLatin1String(":/"));
}

bool PictureDecoder::isReadableFile(const QString &path)
{
    if (isBuiltIn(path))
        return QFileInfo::exists(path);
    // isFile() is true for regular files only (and links to them): pipes, devices and
    // sockets count as neither file nor folder.
    return QFileInfo(path).isFile();
}

QImage PictureDecoder::decode(const QString &path, const QSize &bound)
{
    if (bound.isEmpty() || !isReadableFile(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(&file, bound);
}

QImage PictureDecoder::decode(QIODevice *device, const QSize &bound)
{
    if (bound.isEmpty())
        return {};
    raiseDecodeLimit();
    QImageReader reader(device);
    // Asking the format only peeks at the first bytes; an SVG is looked at before Qt
    // parses it, since parsing already reads the files it refers to.
    const QByteArray format = reader.format();
    if (format == "svg")
        return decodeSelfContainedSvg(device, bound);
    if (isDrawing(format)) {
        reader.setScaledSize(drawingSize(bound));
        return reader.read();
    }
    if (format == "webp")
        return decodeWebp(device, bound);
    reader.setAutoTransform(true);
    return decodeRaster(reader, reader.transformation(), bound);
}
