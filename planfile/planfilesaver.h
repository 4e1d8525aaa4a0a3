#pragma once

#include "planfile/plandocument.h"

#include <QString>

class QFile;

// How a plan reaches its file. Normally the plan is written to a temporary file that
// replaces the old one only once complete, so that a failure leaves any earlier file
// as it was. Where the folder takes no new files but the file itself may be read and
// written (a shared or locked folder), the file is written in place instead, and what
// it held is kept and put back should the writing fail.
class PlanFileSaver
{
public:
    // What the file holds after a save.
    enum class Outcome {
        Saved,           // the plan
        NotOpened,       // what it held before: it could not be opened for writing
        EarlierKept,     // what it held before: writing failed before replacing it
        EarlierRestored, // what it held before: writing in place failed, and the
                         // earlier bytes were put back
        Incomplete,      // neither: writing in place failed, and so did putting the
                         // earlier bytes back
    };

    Outcome save(const PlanDocument &plan, const QString &fileName);

    // Writes the plan over a file opened for reading and writing, unbuffered: what
    // save() does where no temporary file can be made beside it. A file larger than
    // any plan file may be is left as it is, as one that cannot be opened.
    Outcome saveInPlace(const PlanDocument &plan, QFile *file);

    // The system's reason for the last failure, empty after a save that worked.
    QString errorString() const { return error; }

private:
    Outcome putBack(QFile *file, const QByteArray &earlier);

    QString error;
};
