#pragma once

#include "planfile/plandocument.h"

#include <QHash>
#include <QSize>
#include <QString>

// Photo-sized pictures for the benchmarks: one 8000 x 6000 JPEG, as a phone takes it,
// for the room and for each of the 18 built-in pieces, each a different picture. They
// are made once and kept beside the benchmarks, since making them takes a while.
class BenchPhotos
{
public:
    static constexpr QSize photoSize{8000, 6000};

    // Every picture of plan (room and pieces) replaced by its photo; the photos are
    // made first if they are not there yet. An empty plan when they cannot be made.
    static PlanDocument withPhotos(const PlanDocument &plan);

    // The 19 photos by the built-in picture path they stand in for.
    static QHash<QString, QString> photos();
};
