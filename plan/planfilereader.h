#pragma once

#include "plan/plandocument.h"

class QIODevice;

// Reads a plan in the ".sav" text format. Reading never fails on content: a line
// that should hold a number and does not reads as 0, counts are trusted only as far
// as the file goes, and layers are brought into 0 to 2.
class PlanFileReader
{
public:
    static PlanDocument read(QIODevice *device);
};
