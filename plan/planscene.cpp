/*
 * Builds the plan scene, keeping a reference to the picture cache.
 */
#include "planscene.h"

PlanScene::PlanScene(PictureCache &pictures, QObject *parent)
    : QGraphicsScene(parent), cache(pictures)
{
}
