#pragma once

#include <QList>
#include <QPointF>
#include <QString>

// One catalogue row as texts, exactly as the catalogue holds it: width and height
// are decimal texts in centimetres, and are not converted on the way to a file.
struct CatalogueEntry
{
    QString name;
    QString width;
    QString height;
    QString picturePath;

    friend bool operator==(const CatalogueEntry &, const CatalogueEntry &) = default;
};

// One piece placed on the plan.
struct PlacedPiece
{
    QString name;
    int width = 0;           // centimetres along x
    int height = 0;          // centimetres along y
    QString picturePath;
    QPointF position;        // centre of the piece in scene units (centimetres)
    int layer = 0;           // 0, 1 or 2
    double rotation = 0;     // degrees, clockwise, any value

    friend bool operator==(const PlacedPiece &, const PlacedPiece &) = default;
};

// Everything a plan file holds: the room, the whole catalogue and every piece,
// pieces listed from the topmost down.
struct PlanDocument
{
    int roomWidth = 0;       // centimetres
    int roomHeight = 0;      // centimetres
    QString roomPicture;
    QList<CatalogueEntry> catalogue;
    QList<PlacedPiece> pieces;

    friend bool operator==(const PlanDocument &, const PlanDocument &) = default;
};
