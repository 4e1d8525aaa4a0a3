#pragma once

#include "planfile/plandocument.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The plan file reader and writer on bytes in memory and on files, as the tests, the
// fuzz target and the benchmarks use them.
class PlanBytes
{
public:
    // The bytes read as a plan; error gets the reader's reason, empty when it read.
    static std::optional<PlanDocument> read(QByteArray bytes, QString *error = nullptr);
    // What the writer put out for the plan; ok says whether it wrote it all.
    static QByteArray written(const PlanDocument &plan, bool *ok = nullptr);
    // The plan written to a file of that name, replacing what was there.
    static bool writeFile(const PlanDocument &plan, const QString &fileName);
};
