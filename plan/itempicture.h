#pragma once

#include "plan/picturecache.h"

#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>

class QGraphicsItem;
class QPainter;

// The picture one plan item draws, held between paints so that a paint looks
// nothing up while the item's size, the device and every picture file stay as they
// were. Taken from the PictureCache of the item's PlanScene, so items drawing the same
// file share one copy; the item is repainted when its picture arrives and whenever its
// file is found changed. An item outside a PlanScene draws nothing. It alone holds
// where the item's picture comes from.
class ItemPicture
{
public:
    // The item draws source from now on.
    ItemPicture(QGraphicsItem *item, const PictureSource &source);
    ~ItemPicture();
    ItemPicture(const ItemPicture &) = delete;
    ItemPicture &operator=(const ItemPicture &) = delete;

    // The item calls this from itemChange(ItemSceneHasChanged), with the size it is
    // drawn at: entering a plan, the file is looked at as PictureCache says, and its
    // picture asked for at once, before the first paint.
    void sceneChanged(const QSizeF &drawnSize);

    // The picture as drawn drawnSize large (scene units) by painter; null when it
    // cannot be read, and until it has arrived.
    const QPixmap &forPainting(const QSizeF &drawnSize, const QPainter *painter);

private:
    const QPixmap &at(const QSize &keptSize);

    QGraphicsItem *item;
    const PictureSource source;
    QPointer<PictureCache> cache; // of the scene the item is in
    QPixmap held;
    QSize heldKeptSize; // invalid until the first paint
    quint64 heldAtChange = 0;
};
