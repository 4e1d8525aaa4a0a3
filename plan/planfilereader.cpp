#include "planfilereader.h"

#include <QIODevice>
#include <QSet>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

constexpr int topLayer = 2;

// Reads one value a line. Past the end of the device every line reads as empty,
// and a line that does not convert to a number reads as 0.
class LineReader
{
public:
    explicit LineReader(QIODevice *device) : in(device)
    {
        in.setEncoding(QStringConverter::Utf8);
        // Plan files are UTF-8 whatever their first bytes say. Left on, detection would
        // decode a file opening with FF FE as UTF-16 and could hand back unpaired
        // surrogates, which no save can store; a UTF-8 byte order mark is still skipped.
        in.setAutoDetectUnicode(false);
    }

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

PlanDocument PlanFileReader::read(QIODevice *device)
{
    LineReader in(device);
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
