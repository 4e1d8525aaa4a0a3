#pragma once

#include "planfile/loadreport.h"
#include "planfile/plandocument.h"

#include <QString>

#include <optional>

class QIODevice;

// Reads a plan in the ".sav" text format. A file that holds a control character
// other than tab, carriage return and line feed (a picture, an archive, another
// program's binary file) is no plan file and gives nothing, with report() saying
// why; so does a device that fails while it is read, and one that holds more than
// maximumSize bytes. Any text file is read leniently: a line that should hold a
// number and does not reads as 0, counts are trusted only as far as the file goes,
// and layers are brought into 0 to 2. A leading UTF-8 byte order mark is skipped;
// then each line that is valid UTF-8 reads as UTF-8, and any other as Windows-1252.
class PlanFileReader
{
public:
    // A plan of 10,000 pieces takes about 1 MB; this is far beyond any plan.
    static constexpr qint64 maximumSize = qint64(64) * 1024 * 1024;

    // Reads the device to its end.
    std::optional<PlanDocument> read(QIODevice *device);

    // What came of the last read: Loaded, NotAPlan, TooLarge or ReadError.
    const LoadReport &report() const { return result; }

private:
    std::optional<QByteArray> readBytes(QIODevice *device);

    LoadReport result;
};
