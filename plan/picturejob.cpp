/*
 * Turns the planner's picture jobs and the workers' results into framed messages for the pipe
 * between them, and back again. frame() writes a value after a four-byte big-endian length that is
 * filled in once the value is written. takeMessage() cuts one whole message off a receiving
 * buffer. read() then parses it and accepts it only when the stream stays Ok and is used up
 * exactly. A job and a result each open with PictureWire::version, and a result's pixels go raw,
 * their format and size checked before any memory is taken for them.
 */
#include "picturejob.h"

#include "plan/picturedecoder.h"

#include <QDateTime>
#include <QFileInfo>
#include <QList>
#include <QtEndian>

#include <utility>

namespace {

// A colour table has at most one entry per value of an 8-bit pixel.
constexpr qsizetype maxColours = 256;

// QDataStream ignores later setStatus calls until resetStatus, so the stream stays ReadCorruptData
// and readWhole reports the message as failed.
void refuse(QDataStream &stream)
{
    stream.setStatus(QDataStream::ReadCorruptData);
}

// Reads the version that opens every message; refuses the stream when it is another.
bool readVersion(QDataStream &stream)
{
    quint16 version = 0;
    stream >> version;
    // A stream too short to hold the version is already ReadPastEnd; only a version that was read
    // and differs is refused here.
    if (stream.status() == QDataStream::Ok && version != PictureWire::version)
        refuse(stream);
    return stream.status() == QDataStream::Ok;
}

void writeImage(QDataStream &stream, const QImage &image)
{
    // A flag goes first, so a null picture costs one byte and the reader stops after it.
    stream << !image.isNull();
    if (image.isNull())
        return;
    // Format and size come before the colour table and pixels, so the reader can check them with
    // isPossible before reading anything the message sizes.
    stream << qint32(image.format()) << qint32(image.width()) << qint32(image.height())
           << image.colorTable() << qint64(image.sizeInBytes());
    // The bytes include QImage's row padding to 32 bits: a 3 x 2 Format_RGB888 picture has 9-byte
    // rows padded to 12, so 24 bytes go.
    stream.writeRawData(reinterpret_cast<const char *>(image.constBits()),
                        int(image.sizeInBytes()));
}

// Whether a picture of that format and size is one the decoder could have made:
// checked before any memory is taken for it.
bool isPossible(qint32 format, qint32 width, qint32 height)
{
    // Only a real QImage::Format value reaches the cast below.
    if (format <= QImage::Format_Invalid || format >= QImage::NImageFormats || width <= 0
        || height <= 0)
        return false;
    const int bitsPerPixel = QImage::toPixelFormat(QImage::Format(format)).bitsPerPixel();
    // Rows are counted in whole bytes without padding, in 64 bits: a Format_Mono picture 10 x 3 is
    // (10 + 7) / 8 = 2 bytes a row, 6 in all.
    const qint64 bytes = (qint64(width) * bitsPerPixel + 7) / 8 * height;
    return bytes <= qint64(PictureDecoder::fullDecodeLimitMb) * 1024 * 1024;
}

void readImage(QDataStream &stream, QImage &image)
{
    // Cleared first, so every early return leaves a null picture.
    image = QImage();
    bool present = false;
    stream >> present;
    // An absent picture is no error: the stream stays Ok.
    if (!present || stream.status() != QDataStream::Ok)
        return;
    qint32 format = 0, width = 0, height = 0;
    QList<QRgb> colours;
    qint64 byteCount = 0;
    stream >> format >> width >> height;
    if (stream.status() != QDataStream::Ok || !isPossible(format, width, height))
        return refuse(stream);
    stream >> colours >> byteCount;
    if (stream.status() != QDataStream::Ok || colours.size() > maxColours)
        return refuse(stream);
    // byteCount must equal the padded size of this freshly made picture, so the raw read fills
    // exactly its bits; a failed allocation gives a null picture and is refused too.
    QImage pixels(width, height, QImage::Format(format));
    if (pixels.isNull() || byteCount != pixels.sizeInBytes()
        || stream.readRawData(reinterpret_cast<char *>(pixels.bits()), int(byteCount))
                   != byteCount)
        return refuse(stream);
    // An empty list leaves the picture's own table.
    if (!colours.isEmpty())
        pixels.setColorTable(colours);
    image = pixels;
}

// Four uninitialised bytes are held at the front; Append writes the value after them, and once the
// stream is gone its length is written over them.
template<typename Value>
QByteArray framed(const Value &value)
{
    QByteArray bytes(sizeof(quint32), Qt::Uninitialized);
    {
        QDataStream stream(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        stream.setVersion(PictureWire::streamVersion);
        stream << value;
    }
    qToBigEndian(quint32(bytes.size() - sizeof(quint32)), bytes.data());
    return bytes;
}

template<typename Value>
bool readWhole(const QByteArray &message, Value &value)
{
    QDataStream stream(message);
    stream.setVersion(PictureWire::streamVersion);
    stream >> value;
    // Trailing bytes mean the message held more than one value, which counts as failure just as a
    // bad stream does.
    if (stream.status() == QDataStream::Ok && stream.atEnd())
        return true;
    value = Value();
    return false;
}

} // namespace

FileStamp FileStamp::of(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    // The status change time tells a file renamed over the old one even when its size and
    // modification time match.
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch(),
            info.metadataChangeTime().toMSecsSinceEpoch()};
}

QDataStream &operator<<(QDataStream &stream, const FileStamp &stamp)
{
    return stream << stamp.readable << stamp.size << stamp.modified << stamp.statusChanged;
}

// cppcheck-suppress constParameter ; every field is read into
QDataStream &operator>>(QDataStream &stream, FileStamp &stamp)
{
    return stream >> stamp.readable >> stamp.size >> stamp.modified >> stamp.statusChanged;
}

QDataStream &operator<<(QDataStream &stream, const PictureJob &job)
{
    return stream << PictureWire::version << job.storedPath << job.planFolder << job.bound;
}

QDataStream &operator>>(QDataStream &stream, PictureJob &job)
{
    // The fields are read only after a matching version.
    if (readVersion(stream))
        stream >> job.storedPath >> job.planFolder >> job.bound;
    return stream;
}

QDataStream &operator<<(QDataStream &stream, const PictureResult &result)
{
    stream << PictureWire::version << result.drawnFrom << result.stamp;
    writeImage(stream, result.image);
    return stream;
}

QDataStream &operator>>(QDataStream &stream, PictureResult &result)
{
    if (!readVersion(stream))
        return stream;
    stream >> result.drawnFrom >> result.stamp;
    // The picture is read only when the name and stamp were read cleanly.
    if (stream.status() == QDataStream::Ok)
        readImage(stream, result.image);
    return stream;
}

namespace PictureWire {

QByteArray frame(const PictureJob &job)
{
    return framed(job);
}

QByteArray frame(const PictureResult &result)
{
    return framed(result);
}

Take takeMessage(QByteArray &buffer, QByteArray &message)
{
    if (buffer.size() < qsizetype(sizeof(quint32)))
        return Take::Incomplete;
    const qint64 length = qFromBigEndian<quint32>(buffer.constData());
    // An oversized length is Malformed at once rather than Incomplete, so the caller never waits
    // for up to 4 GiB.
    if (length > maxMessageBytes)
        return Take::Malformed;
    if (buffer.size() - qsizetype(sizeof(quint32)) < length)
        return Take::Incomplete;
    // A buffer holding exactly one message gives its storage to the message and is left empty.
    if (buffer.size() - qsizetype(sizeof(quint32)) == length) {
        // The usual case, one whole answer: its pixels are handed on, not copied.
        buffer.remove(0, sizeof(quint32));
        message = std::move(buffer);
        buffer = QByteArray();
        return Take::Taken;
    }
    // Otherwise the message is copied out and what follows it stays at the front for the next
    // call.
    message = buffer.mid(sizeof(quint32), length);
    buffer.remove(0, sizeof(quint32) + length);
    return Take::Taken;
}

bool read(const QByteArray &message, PictureJob &job)
{
    return readWhole(message, job);
}

bool read(const QByteArray &message, PictureResult &result)
{
    return readWhole(message, result);
}

} // namespace PictureWire
