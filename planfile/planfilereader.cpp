#include "planfilereader.h"

#include "planfile/planfiletext.h"
#include "planfile/windows1252.h"

#include <QIODevice>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

constexpr int topLayer = 2;
// Read a piece at a time, so that a large file that is no plan (a video chosen by
// mistake) is turned away at its first control character, not after all of it.
constexpr qint64 chunkSize = qint64(64) * 1024;

// The offset of the first byte that no plan file holds, or -1.
qsizetype firstForeignControl(QByteArrayView bytes)
{
    const auto found = std::find_if(bytes.cbegin(), bytes.cend(), [](char byte) {
        return PlanFileText::isForeignControl(static_cast<unsigned char>(byte));
    });
    return found == bytes.cend() ? -1 : found - bytes.cbegin();
}

const QByteArrayView utf8ByteOrderMark("\xef\xbb\xbf");

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

// Plan files are UTF-8, but plan files written in the system's encoding where that is
// the Windows code page exist too, and a UTF-8 plan may have had a line edited in an
// editor using that code page. Each line is one value, so each is decided alone: valid
// UTF-8 reads as UTF-8, any other line as Windows-1252.
QString decodedLine(QByteArrayView line)
{
    if (isAscii(line))
        return QString::fromLatin1(line);
    // The file's own byte order mark is dropped before its lines are split; one that
    // opens a line is part of the text, and Qt's decoder would drop it unasked.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                        | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(line);
    return utf8.hasError() ? Windows1252::decode(line) : text;
}

// Reads one value a line. A line ends at a line feed, and a carriage return just
// before it is no part of it. Past the end of the text every line reads as empty,
// and a line that does not convert to a number reads as 0.
class LineReader
{
public:
    explicit LineReader(QByteArrayView bytes) : bytes(bytes) {}

    bool atEnd() const { return at >= bytes.size(); }

    QString text()
    {
        if (atEnd())
            return QString();
        qsizetype end = bytes.indexOf('\n', at);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        if (end > at && bytes.at(end - 1) == '\r')
            --end;
        const QByteArrayView line = bytes.sliced(at, end - at);
        at = next;
        return decodedLine(line);
    }

    // A text that many records repeat, such as a piece's name or picture path: equal
    // texts come back as one shared string, so a plan of thousands of pieces of a few
    // kinds holds a few copies of each text rather than thousands.
    QString sharedText()
    {
        QString line = text();
        const auto known = seen.constFind(line);
        if (known != seen.cend())
            return *known;
        seen.insert(line);
        return line;
    }
    int whole() { return text().toInt(); }

    double real()
    {
        const double value = text().toDouble();
        return std::isfinite(value) ? value : 0.0;
    }

private:
    QByteArrayView bytes;
    qsizetype at = 0;
    QSet<QString> seen;
};

CatalogueEntry readCatalogueEntry(LineReader &in)
{
    CatalogueEntry entry;
    entry.name = in.text();
    entry.width = in.text();
    entry.height = in.text();
    entry.picturePath = in.text();
    return entry;
}

PlacedPiece readPiece(LineReader &in)
{
    PlacedPiece piece;
    piece.name = in.sharedText();
    piece.width = in.whole();
    piece.height = in.whole();
    piece.picturePath = in.sharedText();
    const double x = in.real();
    const double y = in.real();
    piece.position = QPointF(x, y);
    piece.layer = std::clamp(in.whole(), 0, topLayer);
    piece.rotation = in.real();
    return piece;
}

} // namespace

// QIODevice::read() gives an empty array at the end and on an error alike; the
// count it returns tells the two apart.
std::optional<QByteArray> PlanFileReader::readBytes(QIODevice *device)
{
    QByteArray bytes;
    if (!device->isSequential())
        bytes.reserve(qBound(qint64(0), device->size() - device->pos(), maximumSize));
    QByteArray chunk(chunkSize, Qt::Uninitialized);
    for (;;) {
        const qint64 got = device->read(chunk.data(), chunkSize);
        if (got < 0) {
            result.kind = LoadReport::Kind::ReadError;
            result.reason = device->errorString();
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        const QByteArrayView piece(chunk.constData(), got);
        if (const qsizetype at = firstForeignControl(piece); at >= 0) {
            result.kind = LoadReport::Kind::NotAPlan;
            result.offset = bytes.size() + at;
            return std::nullopt;
        }
        if (bytes.size() + got > maximumSize) {
            result.kind = LoadReport::Kind::TooLarge; // its size is not known: it may grow on
            return std::nullopt;
        }
        bytes.append(piece);
    }
}

std::optional<PlanDocument> PlanFileReader::read(QIODevice *device)
{
    result = LoadReport();
    const std::optional<QByteArray> bytes = readBytes(device);
    if (!bytes)
        return std::nullopt;

    QByteArrayView text(*bytes);
    if (text.startsWith(utf8ByteOrderMark))
        text = text.sliced(utf8ByteOrderMark.size());
    LineReader in(text);
    PlanDocument plan;
    plan.roomWidth = in.whole();
    plan.roomHeight = in.whole();
    plan.roomPicture = in.text();

    // Counts are trusted only as far as the file goes: a record is read only while
    // lines remain, so a huge count costs nothing more than the lines present.
    const int rowCount = in.whole();
    for (int row = 0; row < rowCount && !in.atEnd(); ++row)
        plan.catalogue.append(readCatalogueEntry(in));

    in.text(); // the separator line; its content does not matter

    const int pieceCount = in.whole();
    for (int piece = 0; piece < pieceCount && !in.atEnd(); ++piece)
        plan.pieces.append(readPiece(in));
    return plan;
}
