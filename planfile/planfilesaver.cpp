#include "planfilesaver.h"

#include "planfile/planfilereader.h"
#include "planfile/planfilewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The text mode of the file: line feeds become the platform's line ends. Unbuffered:
// the writer's text stream buffers already, and a short write then reaches the writer,
// which writes the rest again to learn the system's reason (a buffer's flush would
// report a short write without one).
constexpr auto textWrite = QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered;

// The bytes of `wanted` that `now` lacks, as the span [first, last) of `wanted`;
// beyond the end of `wanted`, `now` only needs cutting.
std::pair<qsizetype, qsizetype> differingSpan(const QByteArray &now, const QByteArray &wanted)
{
    const qsizetype common = qMin(now.size(), wanted.size());
    qsizetype first = 0;
    while (first < common && now.at(first) == wanted.at(first))
        ++first;
    if (now.size() < wanted.size())
        return {first, wanted.size()};
    qsizetype last = common;
    while (last > first && now.at(last - 1) == wanted.at(last - 1))
        --last;
    return {first, last};
}

} // namespace

PlanFileSaver::Outcome PlanFileSaver::save(const PlanDocument &plan, const QString &fileName)
{
    result = SaveReport();
    // A folder, a pipe or a device is no place for a plan: replaced, it would be lost
    // to whatever used it, and written in place, a pipe would be read without end.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return fail(Outcome::NotAFile, QString());
    // QSaveFile's own fallback for this case empties the file as it opens it, and in
    // Qt 6.4 its commit() reports success after a final flush that failed; so every
    // step is checked here, and the in-place write is this class's own.
    QSaveFile file(fileName);
    if (file.open(textWrite)) {
        PlanFileWriter writer;
        if (!writer.write(plan, &file)) { // the temporary file goes with `file`
            return writer.unstorableText().isNull() ? fail(Outcome::EarlierKept, writer.reason())
                                                    : refuseUnstorable(writer.unstorableText());
        }
        if (!file.flush())
            return fail(Outcome::EarlierKept, file.errorString());
        if (!file.commit())
            return fail(Outcome::EarlierKept, file.errorString());
        return Outcome::Saved;
    }
    // The folder takes no temporary file; a file already there may still be written.
    // ExistingOnly: no new file is made in a folder that the user may not change.
    QFile inPlace(fileName);
    if (!inPlace.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        // Of a file that is not there, the temporary file's failure tells why.
        return fail(Outcome::NotOpened, info.exists() ? inPlace.errorString() : file.errorString());
    }
    return saveInPlace(plan, &inPlace);
}

PlanFileSaver::Outcome PlanFileSaver::saveInPlace(const PlanDocument &plan, QFile *file)
{
    result = SaveReport();
    // Asked of the open file itself, so that a pipe put in the file's place after its
    // name was looked at is caught too.
    if (file->isSequential())
        return fail(Outcome::NotAFile, QString());
    // What it holds is kept in memory while it is written over; a file far larger than
    // any plan (another program's file chosen by mistake) is better left alone.
    if (file->size() > PlanFileReader::maximumSize) {
        result.fileSize = file->size();
        return fail(Outcome::TooLarge, QString());
    }
    const QByteArray earlier = file->readAll();
    if (file->error() != QFileDevice::NoError)
        return fail(Outcome::NotOpened, file->errorString());
    // Written over the earlier bytes from the start, and cut to length only once all
    // of the plan is there, so that the file is never shorter than before until done.
    file->setTextModeEnabled(true);
    PlanFileWriter writer;
    const bool written = file->seek(0) && writer.write(plan, file) && file->flush();
    file->setTextModeEnabled(false);
    if (written && file->resize(file->pos()) && file->flush())
        return Outcome::Saved;
    if (!writer.unstorableText().isNull())
        return refuseUnstorable(writer.unstorableText()); // refused before its first byte
    result.reason = writer.reason().isEmpty() ? file->errorString() : writer.reason();
    result.outcome = putBack(file, earlier);
    return result.outcome;
}

PlanFileSaver::Outcome PlanFileSaver::fail(Outcome outcome, const QString &reason)
{
    result.outcome = outcome;
    result.reason = reason;
    return outcome;
}

PlanFileSaver::Outcome PlanFileSaver::refuseUnstorable(const QString &text)
{
    result.unstorableText = text;
    return fail(Outcome::Unstorable, QString());
}

// Only the bytes that differ are written back: the disk that just filled up may take
// no byte beyond those the failed writing reached.
PlanFileSaver::Outcome PlanFileSaver::putBack(QFile *file, const QByteArray &earlier)
{
    file->unsetError();
    if (!file->seek(0))
        return Outcome::Incomplete;
    const QByteArray now = file->readAll();
    if (file->error() != QFileDevice::NoError)
        return Outcome::Incomplete;
    const auto [first, last] = differingSpan(now, earlier);
    if (last > first) {
        const QByteArray span = earlier.mid(first, last - first);
        if (!file->seek(first) || file->write(span) != span.size())
            return Outcome::Incomplete;
    }
    if (now.size() != earlier.size() && !file->resize(earlier.size()))
        return Outcome::Incomplete;
    // What it holds now, read back, is the proof.
    if (!file->seek(0) || file->readAll() != earlier || file->error() != QFileDevice::NoError)
        return Outcome::Incomplete;
    return Outcome::EarlierRestored;
}
