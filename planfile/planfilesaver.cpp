#include "planfilesaver.h"

#include "planfile/planfilereader.h"
#include "planfile/planfilewriter.h"

#include <QFile>
#include <QSaveFile>

namespace {

// The text mode of the file: line feeds become the platform's line ends.
constexpr auto textWrite = QIODevice::WriteOnly | QIODevice::Text;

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
    error.clear();
    // QSaveFile's own fallback for this case empties the file as it opens it, and in
    // Qt 6.4 its commit() reports success after a final flush that failed; so every
    // step is checked here, and the in-place write is this class's own.
    QSaveFile file(fileName);
    if (file.open(textWrite)) {
        PlanFileWriter writer;
        if (!writer.write(plan, &file)) {
            error = writer.errorString();
            return Outcome::EarlierKept; // the temporary file goes with `file`
        }
        if (!file.flush()) {
            error = file.errorString();
            return Outcome::EarlierKept;
        }
        if (!file.commit()) {
            error = file.errorString();
            return Outcome::EarlierKept;
        }
        return Outcome::Saved;
    }
    // The folder takes no temporary file; a file already there may still be written.
    // ExistingOnly: no new file is made in a folder that the user may not change.
    QFile inPlace(fileName);
    if (!inPlace.open(QIODevice::ReadWrite | QIODevice::ExistingOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return Outcome::NotOpened;
    }
    return saveInPlace(plan, &inPlace);
}

PlanFileSaver::Outcome PlanFileSaver::saveInPlace(const PlanDocument &plan, QFile *file)
{
    error.clear();
    // What it holds is kept in memory while it is written over; a file far larger than
    // any plan (another program's file chosen by mistake) is better left alone.
    if (file->size() > PlanFileReader::maximumSize) {
        error = QStringLiteral("The file is too large to keep while it is written over.");
        return Outcome::NotOpened;
    }
    const QByteArray earlier = file->readAll();
    if (file->error() != QFileDevice::NoError) {
        error = file->errorString();
        return Outcome::NotOpened;
    }
    // Written over the earlier bytes from the start, and cut to length only once all
    // of the plan is there, so that the file is never shorter than before until done.
    file->setTextModeEnabled(true);
    PlanFileWriter writer;
    const bool written = file->seek(0) && writer.write(plan, file) && file->flush();
    file->setTextModeEnabled(false);
    if (written && file->resize(file->pos()) && file->flush())
        return Outcome::Saved;
    error = writer.errorString().isEmpty() ? file->errorString() : writer.errorString();
    return putBack(file, earlier);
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
