/*
 * Reads the orientation a WebP file's EXIF chunk asks for and turns a decoded picture to match.
 * of() finds the chunk with libwebp's demuxer, hands libexif the bytes with the header it expects,
 * and maps the one orientation value to Qt's flags, which applied() carries out. A step that finds
 * nothing gives no turn.
 */
#include "webporientation.h"

#include <QTransform>

#include <libexif/exif-data.h>
#include <webp/demux.h>

#include <memory>

namespace {

// EXIF's numbering of the eight orientations, as Qt's flags.
QImageIOHandler::Transformations fromExif(int orientation)
{
    using T = QImageIOHandler;
    // Value 1 and anything outside 2 to 8 mean the picture is already upright.
    switch (orientation) {
    case 2: return T::TransformationMirror;
    case 3: return T::TransformationRotate180;
    case 4: return T::TransformationFlip;
    case 5: return T::TransformationFlipAndRotate90;
    case 6: return T::TransformationRotate90;
    case 7: return T::TransformationMirrorAndRotate90;
    case 8: return T::TransformationRotate270;
    default: return T::TransformationNone;
    }
}

// The EXIF chunk's bytes; libexif wants them after the "Exif\0\0" that JPEG puts
// before them, which WebP writers may or may not have kept.
QByteArray exifChunk(const QByteArray &webp)
{
    const WebPData data{reinterpret_cast<const uint8_t *>(webp.constData()), size_t(webp.size())};
    std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer *)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    // A null demuxer means bytes that are no WebP container; without the EXIF flag there is no
    // chunk to look for.
    if (!demuxer || !(WebPDemuxGetI(demuxer.get(), WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG))
        return {};
    WebPChunkIterator chunk;
    // Chunk numbers start at 1, so only the first EXIF chunk is used.
    if (!WebPDemuxGetChunk(demuxer.get(), "EXIF", 1, &chunk))
        return {};
    QByteArray exif(reinterpret_cast<const char *>(chunk.chunk.bytes), qsizetype(chunk.chunk.size));
    WebPDemuxReleaseChunkIterator(&chunk);
    const QByteArray header("Exif\0\0", 6);
    return exif.startsWith(header) ? exif : header + exif;
}

} // namespace

QImageIOHandler::Transformations WebpOrientation::of(const QByteArray &webp)
{
    const QByteArray exif = exifChunk(webp);
    if (exif.isEmpty())
        return QImageIOHandler::TransformationNone;
    std::unique_ptr<ExifData, void (*)(ExifData *)> data(
            exif_data_new_from_data(reinterpret_cast<const unsigned char *>(exif.constData()),
                                    unsigned(exif.size())),
            exif_data_unref);
    if (!data)
        return QImageIOHandler::TransformationNone;
    ExifEntry *entry = exif_data_get_entry(data.get(), EXIF_TAG_ORIENTATION);
    // Orientation is one 16-bit value; a tag of another type or count is ignored.
    if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components != 1)
        return QImageIOHandler::TransformationNone;
    // Read in the byte order the EXIF data itself declares.
    return fromExif(exif_get_short(entry->data, exif_data_get_byte_order(data.get())));
}

QImage WebpOrientation::applied(const QImage &image, QImageIOHandler::Transformations transformation)
{
    if (transformation == QImageIOHandler::TransformationNone || image.isNull())
        return image;
    // Qt's Rotate270 holds both mirror flags and the quarter-turn flag; a single 270-degree turn
    // gives the same picture in one pass, not two.
    if (transformation == QImageIOHandler::TransformationRotate270)
        return image.transformed(QTransform().rotate(270));
    QImage turned = image.mirrored(transformation.testFlag(QImageIOHandler::TransformationMirror),
                                   transformation.testFlag(QImageIOHandler::TransformationFlip));
    // Orientation 5, FlipAndRotate90, arrives here flipped top to bottom, then turns clockwise.
    if (transformation.testFlag(QImageIOHandler::TransformationRotate90))
        turned = turned.transformed(QTransform().rotate(90));
    return turned;
}
