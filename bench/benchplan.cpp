/*
 * Builds the benchmarks' plans from the built-in catalogue. Catalogue rows repeat the built-in
 * entries, and pieces take the built-in pictures and sizes in turn. Positions, layers and
 * rotations come from a QRandomGenerator seeded on each call, so equal arguments give equal plans.
 */
#include "benchplan.h"

#include "mainwindow/catalogue.h"

#include <QRandomGenerator>

namespace {

constexpr double wheelStep = 22.5;
constexpr int stepsPerTurn = 16;
constexpr int layerCount = 3;

} // namespace

PlanDocument BenchPlan::make(int catalogueRows, int pieceCount)
{
    PlanDocument plan;
    plan.roomWidth = roomWidth;
    plan.roomHeight = roomHeight;
    plan.roomPicture = QStringLiteral(":/Pictures/Pictures/background.png");
    plan.catalogue = catalogue(catalogueRows);
    plan.pieces = pieces(pieceCount);
    return plan;
}

PlanDocument BenchPlan::make(int pieceCount)
{
    return make(int(Catalogue::builtInEntries().size()), pieceCount);
}

QList<CatalogueEntry> BenchPlan::catalogue(int rows)
{
    const QList<CatalogueEntry> builtIn = Catalogue::builtInEntries();
    QList<CatalogueEntry> entries;
    entries.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        // With 18 built-in entries, row 20 takes entry 2 and is named with " 1" appended; the
        // first pass keeps the plain names.
        CatalogueEntry entry = builtIn.at(row % builtIn.size());
        if (row >= builtIn.size())
            entry.name += QLatin1Char(' ') + QString::number(row / builtIn.size());
        entries.append(entry);
    }
    return entries;
}

QList<PlacedPiece> BenchPlan::pieces(int count, quint32 seed)
{
    const QList<CatalogueEntry> builtIn = Catalogue::builtInEntries();
    QRandomGenerator random(seed);
    QList<PlacedPiece> result;
    result.reserve(count);
    for (int index = 0; index < count; ++index) {
        const CatalogueEntry &entry = builtIn.at(index % builtIn.size());
        PlacedPiece piece;
        piece.name = entry.name;
        piece.width = entry.width.toInt();
        piece.height = entry.height.toInt();
        piece.picturePath = entry.picturePath;
        // Quarter steps from 0 up to just under the room size: 0 to 999.75 across a room 1000
        // wide.
        piece.position = QPointF(random.bounded(roomWidth * 4) / 4.0,
                                 random.bounded(roomHeight * 4) / 4.0);
        piece.layer = random.bounded(layerCount);
        // 16 steps of 22.5 give rotations from 0 to 337.5.
        piece.rotation = random.bounded(stepsPerTurn) * wheelStep;
        result.append(piece);
    }
    return result;
}
