/*
 * Builds picture files for the tests, either through outside encoders or byte by byte. libheif
 * writes HEIC or AVIF with the pixels turned beforehand, so that the file's own orientation turns
 * them back upright. ImageMagick's convert runs as a child process. WebP, EXIF, SVG and PDF bytes
 * are put together by hand, sharing the big-endian and little-endian append helpers and the RIFF
 * chunk framing. Each writer that can fail returns an error text, which is empty on success.
 */
#include "picturefiles.h"

#include "support/picturefixtures.h"

#include <QProcess>
#include <QTransform>

#include <libheif/heif.h>

namespace PictureFiles {

namespace {

// The stored pixels that orientation turns back into upright (EXIF's numbering).
QImage storedFor(const QImage &upright, Orientation orientation)
{
    // Applies the inverse of each orientation. For 6 the viewer turns the picture a quarter
    // clockwise, so the stored pixels are turned a quarter counter-clockwise: a 40x20 upright
    // picture is stored 20x40. Mirrors undo themselves, and 3 is a half turn either way. 5, 7 and
    // any other number fall to the default and are stored upright.
    switch (orientation) {
    case 2: return upright.mirrored(true, false);
    case 3: return upright.transformed(QTransform().rotate(180));
    case 4: return upright.mirrored(false, true);
    case 6: return upright.transformed(QTransform().rotate(-90));
    case 8: return upright.transformed(QTransform().rotate(90));
    default: return upright;
    }
}

QString heifError(const char *what, const heif_error &error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QLatin1String(error.message));
}

// Writes the most significant byte first and drops bits above byteCount bytes. With value 0x0112
// and byteCount 2 it appends 0x01, then 0x12.
void appendBigEndian(QByteArray &bytes, quint32 value, int byteCount)
{
    for (int shift = 8 * (byteCount - 1); shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

// Writes the least significant byte first, the order RIFF and the VP8X header use. Three bytes of
// 999 give 0xe7, 0x03, 0x00.
void appendLittleEndian(QByteArray &bytes, quint32 value, int byteCount)
{
    for (int byte = 0; byte < byteCount; ++byte)
        bytes.append(char((value >> (8 * byte)) & 0xff));
}

// A RIFF chunk: its tag, its size, its data, padded to an even length.
QByteArray riffChunk(const char *tag, const QByteArray &data)
{
    QByteArray chunk(tag, 4);
    appendLittleEndian(chunk, quint32(data.size()), 4);
    chunk += data;
    // The size field counts only the data, not this pad byte.
    if (data.size() % 2)
        chunk.append('\0');
    return chunk;
}

} // namespace

QByteArray exifOrientation(Orientation orientation)
{
    // "MM" marks a big-endian TIFF, and 0x2a is its magic number.
    QByteArray tiff("MM\x00\x2a", 4);
    appendBigEndian(tiff, 8, 4);          // the first directory follows the header
    appendBigEndian(tiff, 1, 2);          // one entry:
    appendBigEndian(tiff, 0x0112, 2);     //   orientation,
    appendBigEndian(tiff, 3, 2);          //   a 16-bit value,
    appendBigEndian(tiff, 1, 4);          //   one of them
    // The 16-bit value is left-justified in the entry's 4-byte value field, so two zero bytes
    // follow it.
    appendBigEndian(tiff, quint32(orientation), 2);
    appendBigEndian(tiff, 0, 2);
    appendBigEndian(tiff, 0, 4);          // no further directory
    return tiff;
}

QByteArray webpWithOrientation(const QByteArray &simpleWebp, const QSize &size,
                               Orientation orientation)
{
    // The simple file is "RIFF", its size, "WEBP" and the one image chunk.
    const QByteArray image = simpleWebp.mid(12);
    // The canvas width and height are each stored minus one in 3 bytes, so a 400x300 picture
    // stores 399 and 299.
    QByteArray header;
    header.append(char(0x08)); // an EXIF chunk follows
    appendLittleEndian(header, 0, 3);
    appendLittleEndian(header, quint32(size.width() - 1), 3);
    appendLittleEndian(header, quint32(size.height() - 1), 3);
    // The VP8X chunk must come first; the EXIF chunk follows the image data.
    const QByteArray chunks = riffChunk("VP8X", header) + image
            + riffChunk("EXIF", exifOrientation(orientation));
    QByteArray webp("RIFF", 4);
    // The RIFF size counts everything after the size field: the 4 bytes of "WEBP" plus all the
    // chunks.
    appendLittleEndian(webp, quint32(4 + chunks.size()), 4);
    return webp + "WEBP" + chunks;
}

QString writeHeif(const QString &path, const QImage &upright, HeifCodec codec,
                  Orientation orientation)
{
    // Converting to RGB888 makes each row exactly width * 3 bytes, the layout of libheif's
    // interleaved RGB plane.
    const QImage stored = storedFor(upright, orientation).convertToFormat(QImage::Format_RGB888);
    heif_image *image = nullptr;
    heif_error error = heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB,
                                         heif_chroma_interleaved_RGB, &image);
    if (error.code != heif_error_Ok)
        return heifError("heif_image_create", error);
    heif_image_add_plane(image, heif_channel_interleaved, stored.width(), stored.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copies row by row because libheif's stride may be wider than width * 3.
    for (int y = 0; y < stored.height(); ++y)
        memcpy(plane + qsizetype(y) * stride, stored.constScanLine(y), size_t(stored.width()) * 3);

    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    // When no encoder exists for the codec, its error text is returned and no file is written.
    error = heif_context_get_encoder_for_format(
            context, codec == HeifCodec::Hevc ? heif_compression_HEVC : heif_compression_AV1,
            &encoder);
    QString failure;
    if (error.code != heif_error_Ok) {
        failure = heifError("no encoder", error);
    } else {
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_encoding_options *options = heif_encoding_options_alloc();
        // The orientation goes into the file as its own transform; storedFor has already applied
        // the inverse to the pixels.
        options->image_orientation = heif_orientation(orientation);
        error = heif_context_encode_image(context, image, encoder, options, nullptr);
        heif_encoding_options_free(options);
        heif_encoder_release(encoder);
        if (error.code != heif_error_Ok)
            failure = heifError("heif_context_encode_image", error);
        else if (error = heif_context_write_to_file(context, qPrintable(path));
                 error.code != heif_error_Ok)
            failure = heifError("heif_context_write_to_file", error);
    }
    // The context and image are freed on every path once both exist, whether encoding or writing
    // failed.
    heif_context_free(context);
    heif_image_release(image);
    return failure;
}

QString convert(const QString &source, const QString &target, const QStringList &options)
{
    QProcess process;
    // The arguments go as a list, so paths with spaces need no quoting; convert is found through
    // PATH.
    process.start(QStringLiteral("convert"), QStringList{source} + options + QStringList{target});
    // Waits up to two minutes. A timeout, a crash or a non-zero exit code all return convert's
    // standard error as the failure text.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return QStringLiteral("convert %1 failed: %2")
                .arg(target, QString::fromLocal8Bit(process.readAllStandardError()));
    return {};
}

// The declared width and height are inserted unchanged, so units or percentages can be tested. The
// colours appear as #rrggbb names.
QByteArray svgQuarters(const QString &declaredWidth, const QString &declaredHeight)
{
    using namespace PictureFixtures;
    // The drawing is 4 x 2 units, stretched over whatever it is rendered at.
    return QStringLiteral(R"(<?xml version="1.0"?>
<svg xmlns="http://www.w3.org/2000/svg" width="%1" height="%2" viewBox="0 0 4 2" preserveAspectRatio="none">
<rect x="0" y="0" width="2" height="1" fill="%3"/>
<rect x="2" y="0" width="2" height="1" fill="%4"/>
<rect x="0" y="1" width="2" height="1" fill="%5"/>
<rect x="2" y="1" width="2" height="1" fill="%6"/>
</svg>
)")
            .arg(declaredWidth, declaredHeight, topLeft.name(), topRight.name(),
                 bottomLeft.name(), bottomRight.name())
            .toUtf8();
}

QByteArray pdfQuarters(const QSizeF &pageSize, int pageCount, const QByteArray &extraTrailer)
{
    using namespace PictureFixtures;
    const double w = pageSize.width();
    const double h = pageSize.height();
    // Emits one PDF fill: rg sets the fill colour from components between 0 and 1, re adds the
    // rectangle at x, y with that width and height, and f fills it.
    auto fill = [](const QColor &colour, double x, double y, double width, double height) {
        return QStringLiteral("%1 %2 %3 rg %4 %5 %6 %7 re f\n")
                .arg(colour.redF()).arg(colour.greenF()).arg(colour.blueF())
                .arg(x).arg(y).arg(width).arg(height).toLatin1();
    };
    // PDF's y axis grows upwards: the top quarters lie at y = h / 2.
    const QByteArray quarters = fill(topLeft, 0, h / 2, w / 2, h / 2)
            + fill(topRight, w / 2, h / 2, w / 2, h / 2) + fill(bottomLeft, 0, 0, w / 2, h / 2)
            + fill(bottomRight, w / 2, 0, w / 2, h / 2);
    // Every page after the first shares this one white content stream.
    const QByteArray white = fill(Qt::white, 0, 0, w, h);

    // Objects: 1 catalogue, 2 page tree, 3 first content, 4 other content, 5... pages.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    QByteArray kids;
    // Pages are objects 5 onward, so with pageCount 3 the kids are 5 0 R, 6 0 R and 7 0 R.
    for (int page = 0; page < pageCount; ++page)
        kids += QByteArray::number(5 + page) + " 0 R ";
    objects << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount)
                    + " >>";
    for (const QByteArray &content : {quarters, white})
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content
                        + "endstream";
    const QByteArray mediaBox = "[0 0 " + QByteArray::number(w) + ' ' + QByteArray::number(h) + ']';
    for (int page = 0; page < pageCount; ++page)
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Contents "
                        + (page == 0 ? "3" : "4") + " 0 R >>";

    QByteArray pdf("%PDF-1.4\n");
    QList<qsizetype> offsets;
    // Records each object's byte offset before writing it, for the cross-reference table. Object
    // numbers start at 1, so the object at index i is object i + 1.
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table starts with object 0, the free list head, hence objects.size() + 1 entries.
    // Ten-digit offsets and the space before \n keep each entry at exactly 20 bytes.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    // startxref points at the byte offset where "xref" begins, recorded before the table was
    // written.
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R "
            + extraTrailer + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace PictureFiles
