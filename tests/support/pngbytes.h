#pragma once

#include <QByteArray>
#include <QImage>

// PNG files of the colour types, bit depths and interlacing that Qt's own writer does
// not produce (palettes of 2 and 4 bits, Adam7 interlacing), written from the image's
// pixels byte for byte as the PNG format lays them out.
namespace PngBytes {

enum class ColourType { Grey = 0, Rgb = 2, Palette = 3, Rgba = 6 };

// The image as a PNG of that colour type and bit depth (8 for Rgb and Rgba; 1 to 8 for
// Palette, whose image is Format_Indexed8 with at most 2^bitDepth colours; 1 to 16 for
// Grey, taken from each pixel's grey level).
QByteArray encode(const QImage &image, ColourType colourType, int bitDepth, bool interlaced);

// What a PNG's header says: its colour type, its bit depth and whether it is interlaced;
// -1 for each when the bytes are no PNG.
struct Header
{
    int colourType = -1;
    int bitDepth = -1;
    int interlaced = -1;
};
Header header(const QByteArray &png);

} // namespace PngBytes
