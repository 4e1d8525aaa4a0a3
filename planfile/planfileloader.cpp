#include "planfileloader.h"

#include "planfile/planfilereader.h"

#include <QFile>
#include <QFileInfo>

std::optional<PlanDocument> PlanFileLoader::load(const QString &fileName)
{
    error.clear();
    // A pipe or a device would block the planner in opening it, or feed it without end.
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = QStringLiteral("Could not read the file.");
        return std::nullopt;
    }
    PlanFileReader reader;
    std::optional<PlanDocument> plan = reader.read(&file);
    if (!plan) {
        error = QStringLiteral("Could not load \"%1\": it is not a plan file.")
                        .arg(QFileInfo(fileName).fileName());
    }
    return plan;
}
