#pragma once

#include "planfile/plandocument.h"

#include <QString>

// How a plan reaches its file. Normally the plan is written to a temporary file that
// replaces the old one only once complete, so that a failure leaves any earlier file
// as it was. Where the folder takes no new files but the file itself may be written
// (a shared or locked folder), the file is written in place instead.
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

    // The system's reason for the last failure, empty after a save that worked.
    QString errorString() const { return error; }

private:
    QString error;
};
