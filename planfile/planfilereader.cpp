#include "planfilereader.h"

#include "planfile/planfiletext.h"

#include <QIODevice>
#include <QSet>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

constexpr int topLayer = 2;
// Read a piece at a time, so that a large file that is no plan (a video chosen by
// mistake) is turned away at its first control character, not after all of it.
constexpr qint64 chunkSize = qint64(64) * 1024;

// The offset of the first byte that no plan file holds, or -1.
qsizetype firstForeignControl(const QByteArray &bytes)
{
    const auto found = std::find_if(bytes.cbegin(), bytes.cend(), [](char byte) {
        return PlanFileText::isForeignControl(static_cast<unsigned char>(byte));
    });
    return found == bytes.cend() ? -1 : found - bytes.cbegin();
}

// Plan files are UTF-8, but plan files written in the system's encoding where that is
// the Windows code page exist too. Bytes that are not valid UTF-8 mean such a file,
// and then the whole file is read as Windows-1252: never one line one way and the
// next the other. A UTF-8 byte order mark is skipped; no other mark is honoured, so
// no text comes back that a save could not store.
QString decoded(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1252("Windows-1252", QStringConverter::Flag::Stateless);
    return windows1252(bytes);
}

// Reads one value a line. Past the end of the text every line reads as empty,
// and a line that does not convert to a number reads as 0.
class LineReader
{
public:
    explicit LineReader(QString *text) : in(text, QIODevice::ReadOnly) {}

    bool atEnd() const { return in.atEnd(); }
    QString text() { return in.readLine(); }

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
    QTextStream in;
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

std::optional<PlanDocument> PlanFileReader::read(QIODevice *device)
{
    error.clear();
    QByteArray bytes;
    for (QByteArray chunk = device->read(chunkSize); !chunk.isEmpty();
         chunk = device->read(chunkSize)) {
        if (const qsizetype at = firstForeignControl(chunk); at >= 0) {
            error = QStringLiteral("This is not a plan file: byte %1 is the control character "
                                   "0x%2, which no plan file holds.")
                            .arg(bytes.size() + at)
                            .arg(uint(static_cast<unsigned char>(chunk.at(at))), 2, 16,
                                 QLatin1Char('0'));
            return std::nullopt;
        }
        bytes += chunk;
    }

    QString text = decoded(bytes);
    bytes.clear();
    LineReader in(&text);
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
