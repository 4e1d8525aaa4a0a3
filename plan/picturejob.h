#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QImage>
#include <QSize>
#include <QString>

// The messages between the planner and its picture workers: plain values written with
// QDataStream, each framed by its length, each carrying the wire format's version.

// What tells an edited, replaced or deleted file from the one that was decoded.
struct FileStamp
{
    bool readable = false;     // a regular file (or a link to one)
    qint64 size = -1;
    qint64 modified = 0;       // milliseconds since the epoch
    qint64 statusChanged = 0;  // a file renamed over the old one changes this

    // The stamp of the file at path now; {} when it names no regular file.
    static FileStamp of(const QString &path);

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// One picture to look for and decode.
struct PictureJob
{
    QString storedPath; // as the plan or the catalogue records it; never a ":/" picture
    QString planFolder; // where to look for it when it is not where it points; empty: as it is
    QSize bound;        // decoded no larger than this; empty: look only (locate and stamp)

    friend bool operator==(const PictureJob &, const PictureJob &) = default;
};

// What a worker found and decoded.
struct PictureResult
{
    QString drawnFrom; // where the picture was found; storedPath when found nowhere
    FileStamp stamp;   // of drawnFrom
    QImage image;      // null when unreadable or refused, and when the worker crashed,
                       // was killed or timed out (then stamp is {} too)
};

QDataStream &operator<<(QDataStream &stream, const FileStamp &stamp);
QDataStream &operator>>(QDataStream &stream, FileStamp &stamp);
QDataStream &operator<<(QDataStream &stream, const PictureJob &job);
QDataStream &operator>>(QDataStream &stream, PictureJob &job);
// The pixels go as they are in memory, with their format and colour table: no encoding
// on the way. A message that names an impossible picture sets ReadCorruptData.
QDataStream &operator<<(QDataStream &stream, const PictureResult &result);
QDataStream &operator>>(QDataStream &stream, PictureResult &result);

namespace PictureWire {

// Raised whenever a message changes its layout; a message of another version is refused.
constexpr quint16 version = 1;
// The Qt serialisation the messages use on both sides.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_4;
// The largest message: a picture of the decoder's whole limit, with room for the rest.
constexpr qint64 maxMessageBytes = qint64(1024 + 1) * 1024 * 1024;

// The message, framed: its length as a 32-bit big-endian number, then its bytes.
QByteArray frame(const PictureJob &job);
QByteArray frame(const PictureResult &result);

enum class Take { Incomplete, Taken, Malformed };
// Takes the first whole message off the front of buffer into message. Malformed when its
// length passes maxMessageBytes.
Take takeMessage(QByteArray &buffer, QByteArray &message);

// Whether message holds exactly one value of the current version, read into the value;
// else the value is left empty.
bool read(const QByteArray &message, PictureJob &job);
bool read(const QByteArray &message, PictureResult &result);

} // namespace PictureWire
