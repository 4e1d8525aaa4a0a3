#pragma once

#include <QImage>
#include <QIODevice>
#include <QSize>
#include <QString>

// Reads a picture file as the plan draws it: turned upright as its EXIF orientation (or
// a HEIF file's own rotation and mirror) says, and no larger than it will be shown.
// Large photos and scans are decoded at reduced scale where the format allows (a JPEG
// at M/8 of its size directly, M from 1 to 7; PNG a row at a time); 1-bit pictures and
// other formats get one full decode, within fullDecodeLimitMb, and only the scaled copy
// is kept. Drawings (SVG, PDF) are rendered at the size they are kept at, whatever size
// they declare. Of an animation, a TIFF of many pages or a PDF, the first is read.
class PictureDecoder
{
public:
    // The most memory one decode may take; a picture that would need more draws
    // nothing, and is refused before any pixel is decoded.
    static constexpr int fullDecodeLimitMb = 1024;
    // The most pixels a drawing (SVG, PDF) is rendered at: 8000 x 8000, as the largest
    // room the background dialog offers is kept on a screen of ratio 4. A larger room
    // gets its drawing rendered smaller in proportion, and blown up where it is shown.
    static constexpr qint64 largestDrawingPixels = qint64(8000) * 8000;

    // The picture at path no larger than bound along either axis (upright), and never
    // larger than the picture itself. Null when path names neither a regular file nor
    // one of the program's own pictures, when the picture cannot be read, and when its
    // decode would pass the limit.
    static QImage decode(const QString &path, const QSize &bound);
    // The same for a picture read from device, open for reading; what it reads is
    // left to the caller, who has checked that it is a regular file.
    static QImage decode(QIODevice *device, const QSize &bound);

    // Loads every image reader the program has (Qt's plugins and libheif), so that a
    // decode afterwards opens no file but the picture's own.
    static void loadReaders();

    // The formats the program reads, in lower case ("avif", "heic", "jpeg", "pdf",
    // "svg", "webp"...), as their usual file name endings.
    static QList<QByteArray> readableFormats();

    // What remains of device, read to its end; null when that is more than largestBytes,
    // which are never held at once.
    static QByteArray readWhole(QIODevice *device, qint64 largestBytes);

    // Whether path names something a picture may be read from: a regular file or one
    // of the program's own pictures. Pipes, devices, sockets and folders could block
    // the planner or feed it without end, so they are never opened.
    static bool isReadableFile(const QString &path);

    // Whether path names one of the program's own pictures, compiled in: they never
    // change and are never looked for elsewhere.
    static bool isBuiltIn(const QString &path);
};
