/*
 * Runs the plan file reader and writer over a QBuffer wrapped around a byte array, or over a named
 * file, so tests need no files on disk for a round trip. report and ok are optional
 * out-parameters, filled only when not null.
 */
#include "planbytes.h"

#include "planfile/planfilereader.h"
#include "planfile/planfilewriter.h"

#include <QBuffer>
#include <QFile>

std::optional<PlanDocument> PlanBytes::read(QByteArray bytes, LoadReport *report)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PlanFileReader reader;
    std::optional<PlanDocument> plan = reader.read(&buffer);
    if (report)
        *report = reader.report();
    return plan;
}

QByteArray PlanBytes::written(const PlanDocument &plan, bool *ok)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // bytes holds whatever the writer put out, even when it failed.
    const bool wrote = PlanFileWriter().write(plan, &buffer);
    if (ok)
        *ok = wrote;
    return bytes;
}

bool PlanBytes::writeFile(const PlanDocument &plan, const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Text) && PlanFileWriter().write(plan, &file);
}
