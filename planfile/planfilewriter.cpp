/*
 * Writes a plan one value per line through a UTF-8 text stream over WholeWrites, which hands every
 * byte on to the caller's device. write() refuses before its first byte when firstUnstorableText
 * finds a text, then writes room, catalogue, separator and pieces, and judges the result by the
 * stream's status.
 */
#include "planfilewriter.h"

#include "planfile/planfiletext.h"

#include <QIODevice>
#include <QStringList>
#include <QTextStream>

#include <algorithm>

namespace {

// Carries its own line feed, so it goes straight to the stream rather than through writeLine.
const QString separatorLine = QStringLiteral("--- \n");

void writeLine(QTextStream &out, const QString &text)
{
    out << text << '\n';
}

void writeLine(QTextStream &out, int value)
{
    writeLine(out, QString::number(value));
}

// QString::number's default 'g' format keeps six significant digits: 2.5 becomes "2.5", but
// 1234567.0 becomes "1.23457e+06".
void writeLine(QTextStream &out, double value)
{
    writeLine(out, QString::number(value));
}

void writeCatalogueEntry(QTextStream &out, const CatalogueEntry &entry)
{
    writeLine(out, entry.name);
    writeLine(out, entry.width);
    writeLine(out, entry.height);
    writeLine(out, entry.picturePath);
}

// Eight lines per piece, the first four in the order of a catalogue entry.
void writePiece(QTextStream &out, const PlacedPiece &piece)
{
    writeLine(out, piece.name);
    writeLine(out, piece.width);
    writeLine(out, piece.height);
    writeLine(out, piece.picturePath);
    writeLine(out, piece.position.x());
    writeLine(out, piece.position.y());
    writeLine(out, double(piece.layer));
    writeLine(out, piece.rotation);
}

// Hands every byte on to its device, writing the rest again after a short write, so
// that a write fails only with the device's own reason: a filling disk takes what
// fits in one write, and refuses the next with "No space left on device".
class WholeWrites : public QIODevice
{
public:
    explicit WholeWrites(QIODevice *device) : device(device)
    {
        // Opened at once, since QIODevice::write refuses a closed device; unbuffered, so each
        // write reaches writeData directly.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        // A device that takes 60 of 100 bytes is asked for the other 40; a write of 0 or less
        // returns -1, which sets the stream's status to WriteFailed.
        for (qint64 done = 0; done < size;) {
            const qint64 wrote = device->write(data + done, size - done);
            if (wrote <= 0)
                return -1;
            done += wrote;
        }
        return size;
    }

private:
    QIODevice *device;
};

} // namespace

bool PlanFileWriter::isStorable(const QString &text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return PlanFileText::isLineEnd(c.unicode()) || PlanFileText::isForeignControl(c.unicode());
    });
}

QString PlanFileWriter::firstUnstorableText(const PlanDocument &plan)
{
    QStringList texts{plan.roomPicture};
    for (const CatalogueEntry &entry : plan.catalogue)
        texts << entry.name << entry.width << entry.height << entry.picturePath;
    for (const PlacedPiece &piece : plan.pieces)
        texts << piece.name << piece.picturePath;
    const auto found = std::find_if_not(texts.cbegin(), texts.cend(), isStorable);
    return found == texts.cend() ? QString() : *found;
}

bool PlanFileWriter::write(const PlanDocument &plan, QIODevice *device)
{
    deviceReason.clear();
    unstorable = firstUnstorableText(plan);
    if (!unstorable.isNull())
        return false;

    WholeWrites whole(device);
    QTextStream out(&whole);
    out.setEncoding(QStringConverter::Utf8);
    writeLine(out, plan.roomWidth);
    writeLine(out, plan.roomHeight);
    writeLine(out, plan.roomPicture);
    writeLine(out, int(plan.catalogue.size()));
    for (const CatalogueEntry &entry : plan.catalogue)
        writeCatalogueEntry(out, entry);
    out << separatorLine;
    writeLine(out, int(plan.pieces.size()));
    for (const PlacedPiece &piece : plan.pieces)
        writePiece(out, piece);
    // The stream buffers, so only after this flush has every byte reached the device and the
    // status covers the whole plan.
    out.flush();

    if (out.status() != QTextStream::Ok) {
        // The wrapped device's own reason, since WholeWrites stops at the write that the device
        // refused.
        deviceReason = device->errorString();
        return false;
    }
    return true;
}
