#pragma once

#include <QGraphicsScene>

class PictureCache;

// The scene of the room plan. Its items draw their pictures from the cache it is
// given, which outlives it.
class PlanScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit PlanScene(PictureCache &pictures, QObject *parent = nullptr);

    PictureCache &pictures() const { return cache; }

private:
    PictureCache &cache;
};
