#pragma once

#include "planfile/plandocument.h"
#include "planfile/savereport.h"

#include <QString>

class QFile;

// How a plan reaches its file. Normally the plan is written to a temporary file that
// replaces the old one only once complete, so that a failure leaves any earlier file
// as it was. Where the folder takes no new files but the file itself may be read and
// written (a shared or locked folder), the file is written in place instead, and what
// it held is kept and put back should the writing fail. A name that is no regular
// file (a folder, a pipe, a device) is left alone.
class PlanFileSaver
{
public:
    using Outcome = SaveReport::Outcome;

    Outcome save(const PlanDocument &plan, const QString &fileName);

    // Writes the plan over a file opened for reading and writing, unbuffered: what
    // save() does where no temporary file can be made beside it. A file larger than
    // any plan file may be is left as it is, and so is one that is no regular file.
    Outcome saveInPlace(const PlanDocument &plan, QFile *file);

    // What came of the last save, and why it failed.
    const SaveReport &report() const { return result; }

private:
    Outcome fail(Outcome outcome, const QString &reason);
    Outcome refuseUnstorable(const QString &text);
    Outcome putBack(QFile *file, const QByteArray &earlier);

    SaveReport result;
};
