#pragma once

#include <QString>
#include <QtGlobal>

// What came of saving a plan, and so what the file holds now, as values: the window
// words them for its user.
struct SaveReport
{
    enum class Outcome {
        Saved,           // the plan
        // The four below leave the file untouched.
        NotAFile,        // the name is a folder, a pipe or a device
        Unstorable,      // a text of the plan cannot be stored in a plan file
        NotOpened,       // it could not be opened for writing
        TooLarge,        // it had to be written in place, and is too large to keep meanwhile
        EarlierKept,     // writing failed before the earlier file was replaced
        EarlierRestored, // writing in place failed, and the earlier bytes were put back
        Incomplete,      // writing in place failed, and so did putting the earlier bytes back
    };

    Outcome outcome = Outcome::Saved;
    // The system's reason for the failure; empty when saved.
    QString reason;
    // TooLarge: the bytes the file holds.
    qint64 fileSize = -1;
    // Unstorable: the first text that a plan file cannot store.
    QString unstorableText;
};
