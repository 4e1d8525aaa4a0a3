#pragma once

#include <QString>
#include <QtGlobal>

// What came of reading a plan file, as values: the window words them for its user.
struct LoadReport
{
    enum class Kind {
        Loaded,
        NotOpened, // no regular file, or one that could not be opened
        NotAPlan,  // it holds a byte that no plan file holds
        TooLarge,  // it holds more than a plan file may
        ReadError, // the device failed partway
    };

    Kind kind = Kind::Loaded;
    // TooLarge: the bytes the file holds; -1 when it grew past the bound while read.
    qint64 fileSize = -1;
    // NotAPlan: where the first byte that no plan file holds lies.
    qint64 offset = -1;
    // NotOpened, ReadError: the system's reason.
    QString reason;
};
