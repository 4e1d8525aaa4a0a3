#include "planfilesaver.h"

#include "planfile/planfilewriter.h"

#include <QSaveFile>

PlanFileSaver::Outcome PlanFileSaver::save(const PlanDocument &plan, const QString &fileName)
{
    error.clear();
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = file.errorString();
        return Outcome::NotOpened;
    }
    PlanFileWriter writer;
    if (!writer.write(plan, &file)) {
        error = writer.errorString();
        return Outcome::EarlierKept;
    }
    if (!file.commit()) {
        error = file.errorString();
        return Outcome::EarlierKept;
    }
    return Outcome::Saved;
}
