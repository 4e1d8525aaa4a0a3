#pragma once

#include "planfile/plandocument.h"

#include <QString>

#include <optional>

class QIODevice;

// Reads a plan in the ".sav" text format. A file that holds a control character
// other than tab, carriage return and line feed (a picture, an archive, another
// program's binary file) is no plan file and gives nothing, with errorString()
// saying why. Any text file is read leniently: a line that should hold a number and
// does not reads as 0, counts are trusted only as far as the file goes, and layers
// are brought into 0 to 2. Texts are UTF-8; a file that is not valid UTF-8 is read
// as Windows-1252 throughout.
class PlanFileReader
{
public:
    // Reads the device to its end.
    std::optional<PlanDocument> read(QIODevice *device);

    QString errorString() const { return error; }

private:
    QString error;
};
