#include "planfileloader.h"

#include "planfile/planfilereader.h"

#include <QFile>
#include <QFileInfo>

std::optional<PlanDocument> PlanFileLoader::load(const QString &fileName)
{
    result = LoadReport();
    // A pipe or a device would block the planner in opening it, or feed it without end.
    // Opened without text mode: the reader sees the very bytes the file holds, and
    // takes a carriage return before a line feed as part of the line end itself.
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.kind = LoadReport::Kind::NotOpened;
        result.reason = file.errorString();
        return std::nullopt;
    }
    // No plan comes near this size, and reading such a file whole could exhaust memory.
    if (file.size() > PlanFileReader::maximumSize) {
        result.kind = LoadReport::Kind::TooLarge;
        result.fileSize = file.size();
        return std::nullopt;
    }
    PlanFileReader reader;
    std::optional<PlanDocument> plan = reader.read(&file);
    result = reader.report();
    return plan;
}
