#include "planfileloader.h"

#include "planfile/planfilereader.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

QString sizeTooLarge(const QString &shownName, const QString &size)
{
    return QStringLiteral("Could not load \"%1\": it holds %2 bytes, more than the 64 MiB a "
                          "plan file may hold.").arg(shownName, size);
}

} // namespace

std::optional<PlanDocument> PlanFileLoader::load(const QString &fileName)
{
    error.clear();
    const QFileInfo info(fileName);
    const QString shownName = info.fileName();
    // A pipe or a device would block the planner in opening it, or feed it without end.
    // Opened without text mode: the reader sees the very bytes the file holds, and
    // takes a carriage return before a line feed as part of the line end itself.
    QFile file(fileName);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Could not read the file.");
        return std::nullopt;
    }
    // No plan comes near this size, and reading such a file whole could exhaust memory.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (file.size() > PlanFileReader::maximumSize) {
        error = sizeTooLarge(shownName, english.toString(file.size()));
        return std::nullopt;
    }
    PlanFileReader reader;
    std::optional<PlanDocument> plan = reader.read(&file);
    switch (reader.failure()) {
    case PlanFileReader::Failure::None:
        break;
    case PlanFileReader::Failure::NotAPlan:
        error = QStringLiteral("Could not load \"%1\": it is not a plan file.").arg(shownName);
        break;
    case PlanFileReader::Failure::TooLarge: // it grew while it was read
        error = sizeTooLarge(shownName, QStringLiteral("more than ")
                                                + english.toString(PlanFileReader::maximumSize));
        break;
    case PlanFileReader::Failure::ReadError:
        error = QStringLiteral("Could not read \"%1\": %2.").arg(shownName, file.errorString());
        break;
    }
    return plan;
}
