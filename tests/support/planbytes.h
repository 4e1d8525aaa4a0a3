#pragma once

#include "planfile/loadreport.h"
#include "planfile/plandocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The plan file reader and writer on bytes in memory and on files, as the tests, the
// fuzz target and the benchmarks use them.
class PlanBytes
{
public:
    // The bytes read as a plan; report gets what came of the reading.
    static std::optional<PlanDocument> read(QByteArray bytes, LoadReport *report = nullptr);
    // What the writer put out for the plan; ok says whether it wrote it all.
    static QByteArray written(const PlanDocument &plan, bool *ok = nullptr);
    // The plan written to a file of that name, replacing what was there.
    static bool writeFile(const PlanDocument &plan, const QString &fileName);
};
