/*
 * Builds PNG files by hand: encode writes the signature, an IHDR from the arguments, a PLTE from
 * the colour table for palette images, one IDAT holding the zlib-compressed scanlines, and an
 * IEND, each through appendChunk with its length and CRC. scanlines walks the pixels pass by pass,
 * packedRow packs each row at the requested bit depth behind a zero filter byte, and samplesOf
 * turns a pixel into the samples of the colour type. header reads back three IHDR fields so tests
 * can check what a file claims.
 */
#include "pngbytes.h"

#include <QtEndian>

#include <array>

namespace PngBytes {

namespace {

quint32 crc32(const QByteArray &bytes)
{
    // The table is built once, on first use; the checksum is the CRC-32 that PNG requires over
    // each chunk's type and data, with the length field left out.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> values{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            values[n] = c;
        }
        return values;
    }();
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xff] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

void appendBigEndian(QByteArray &bytes, quint32 value)
{
    char buffer[4];
    qToBigEndian(value, buffer);
    bytes.append(buffer, 4);
}

void appendChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    appendBigEndian(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    png.append(typed);
    appendBigEndian(png, crc32(typed));
}

struct Samples
{
    std::array<quint32, 4> values{};
    int count = 0;
};

// The samples of one pixel, each below 2^bitDepth.
Samples samplesOf(const QImage &image, int x, int y, ColourType colourType, int bitDepth)
{
    const QRgb rgb = image.pixel(x, y);
    switch (colourType) {
    case ColourType::Palette:
        return {{quint32(image.pixelIndex(x, y))}, 1};
    case ColourType::Grey:
        // Grey levels are rescaled to the bit depth with rounding: at 2 bits, grey 128 gives (128
        // * 3 + 127) / 255 = 2.
        return {{quint32((qGray(rgb) * ((1u << bitDepth) - 1) + 127) / 255)}, 1};
    case ColourType::Rgb:
        return {{quint32(qRed(rgb)), quint32(qGreen(rgb)), quint32(qBlue(rgb))}, 3};
    case ColourType::Rgba:
        return {{quint32(qRed(rgb)), quint32(qGreen(rgb)), quint32(qBlue(rgb)),
                 quint32(qAlpha(rgb))},
                4};
    }
    return {};
}

// One row of a pass: its filter byte (none), then the samples packed most significant
// bit first, the last byte filled up with zeros.
QByteArray packedRow(const QImage &image, int y, int firstX, int stepX, ColourType colourType,
                     int bitDepth)
{
    QByteArray row(1, '\0');
    quint32 pending = 0;
    int pendingBits = 0;
    for (int x = firstX; x < image.width(); x += stepX) {
        const Samples samples = samplesOf(image, x, y, colourType, bitDepth);
        for (int index = 0; index < samples.count; ++index) {
            pending = (pending << bitDepth) | samples.values[index];
            pendingBits += bitDepth;
            while (pendingBits >= 8) {
                pendingBits -= 8;
                row.append(char((pending >> pendingBits) & 0xff));
            }
        }
    }
    if (pendingBits > 0)
        row.append(char((pending << (8 - pendingBits)) & 0xff));
    return row;
}

struct Pass
{
    int firstX;
    int firstY;
    int stepX;
    int stepY;
};

QByteArray scanlines(const QImage &image, ColourType colourType, int bitDepth, bool interlaced)
{
    static const QList<Pass> adam7 = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    const QList<Pass> passes = interlaced ? adam7 : QList<Pass>{{0, 0, 1, 1}};
    QByteArray data;
    // For a 1 x 1 image only the first Adam7 pass, starting at (0, 0), has rows; the other six are
    // skipped.
    for (const Pass &pass : passes) {
        // A pass without pixels has no rows at all, not even filter bytes.
        if (pass.firstX >= image.width() || pass.firstY >= image.height())
            continue;
        for (int y = pass.firstY; y < image.height(); y += pass.stepY)
            data.append(packedRow(image, y, pass.firstX, pass.stepX, colourType, bitDepth));
    }
    return data;
}

} // namespace

QByteArray encode(const QImage &image, ColourType colourType, int bitDepth, bool interlaced)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);

    QByteArray header;
    appendBigEndian(header, quint32(image.width()));
    appendBigEndian(header, quint32(image.height()));
    header.append(char(bitDepth));
    header.append(char(colourType));
    header.append('\0'); // deflate
    header.append('\0'); // the adaptive filters
    header.append(char(interlaced ? 1 : 0));
    appendChunk(png, "IHDR", header);

    if (colourType == ColourType::Palette) {
        QByteArray palette;
        // Only red, green and blue are written; alpha in the colour table is dropped, since no
        // transparency chunk is written.
        for (const QRgb colour : image.colorTable()) {
            palette.append(char(qRed(colour)));
            palette.append(char(qGreen(colour)));
            palette.append(char(qBlue(colour)));
        }
        appendChunk(png, "PLTE", palette);
    }
    // qCompress gives a zlib stream after four bytes of its own that hold the length.
    appendChunk(png, "IDAT", qCompress(scanlines(image, colourType, bitDepth, interlaced)).mid(4));
    appendChunk(png, "IEND", {});
    return png;
}

Header header(const QByteArray &png)
{
    // The IHDR fields sit at fixed offsets: an 8-byte signature, a 4-byte length, the type at 12,
    // width and height in 8 bytes, then bit depth at 24, colour type at 25 and interlace at 28, so
    // at least 29 bytes are needed.
    if (!png.startsWith("\x89PNG\r\n\x1a\n") || png.size() < 29 || png.mid(12, 4) != "IHDR")
        return {};
    return {quint8(png[25]), quint8(png[24]), quint8(png[28])};
}

} // namespace PngBytes
