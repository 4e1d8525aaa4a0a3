#pragma once

#include "planfile/plandocument.h"

#include <QString>

// Plans compared as a plan file must keep them. PlanDocument's own equality takes
// nearby positions as equal, as QPointF does; a file must give back every real
// number to the bit, so 0 and -0, or two reals a rounding apart, count as different.
class PlanComparison
{
public:
    // Empty when actual is expected to the bit; otherwise its first difference, named
    // for a failure message.
    static QString exactDifference(const PlanDocument &actual, const PlanDocument &expected);

    static QString describe(const CatalogueEntry &entry);
    // Reals in all 17 significant digits, so that any difference shows.
    static QString describe(const PlacedPiece &piece);
};

// How QCOMPARE shows plans and their parts when they differ.
char *toString(const CatalogueEntry &entry);
char *toString(const PlacedPiece &piece);
char *toString(const PlanDocument &plan);
