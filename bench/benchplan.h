#pragma once

#include "planfile/plandocument.h"

#include <QtGlobal>

// Repeatable plans for the benchmarks: the default room, catalogues of any length,
// and pieces of the built-in pictures spread over the room from a fixed seed, so
// that every run and both sides of a comparison see the same plan.
class BenchPlan
{
public:
    static constexpr int roomWidth = 1000;
    static constexpr int roomHeight = 400;

    static PlanDocument make(int catalogueRows, int pieceCount);
    // The built-in catalogue and pieceCount pieces.
    static PlanDocument make(int pieceCount);

    // The built-in entries, over and over, each with a running number in its name.
    static QList<CatalogueEntry> catalogue(int rows);
    // Pieces cycling through the 18 built-in pictures at their catalogue sizes, at
    // seeded positions inside the room, turned by whole wheel steps, on all layers;
    // at any useful count they overlap many times over.
    static QList<PlacedPiece> pieces(int count, quint32 seed = 1201);
};
