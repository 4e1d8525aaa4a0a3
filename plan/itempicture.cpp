/*
 * Ties one item's pixmap to the PictureCache of whichever PlanScene holds the item. sceneChanged()
 * moves the item's drawer entry from the old cache to the new one, refreshes the file and fetches
 * a first picture. forPainting() and at() reuse the held pixmap, asking the cache again only when
 * the kept size or the cache's change count differs.
 */
#include "itempicture.h"

#include "plan/planscene.h"

#include <QGraphicsItem>
#include <QGraphicsView>
#include <QPaintDevice>
#include <QPainter>

ItemPicture::ItemPicture(QGraphicsItem *item, const PictureSource &source)
    : item(item), source(source)
{
}

ItemPicture::~ItemPicture()
{
    if (cache)
        cache->removeDrawer(source, item);
}

void ItemPicture::sceneChanged(const QSizeF &drawnSize)
{
    auto *plan = qobject_cast<PlanScene *>(item->scene());
    PictureCache *now = plan ? &plan->pictures() : nullptr;
    if (now == cache)
        return;
    if (cache)
        cache->removeDrawer(source, item);
    cache = now;
    // Clearing the held size makes the next at() ask the new cache even when the size matches.
    held = QPixmap();
    heldKeptSize = QSize();
    if (!cache)
        return;
    // An item entering the plan shows its file as it is now (looked at once a round),
    // and so do the items already drawing it.
    cache->addDrawer(source, item);
    cache->refresh(source);
    const QList<QGraphicsView *> views = plan->views();
    // With no view yet, the first picture is asked for at ratio 1; a paint on a 2.0 device then
    // asks again at twice that size.
    const qreal devicePixelRatio = views.isEmpty() ? 1.0 : views.first()->devicePixelRatioF();
    at(PictureCache::keptSize(drawnSize, devicePixelRatio));
}

const QPixmap &ItemPicture::forPainting(const QSizeF &drawnSize, const QPainter *painter)
{
    if (!cache)
        return held;
    const QPaintDevice *device = painter->device();
    const qreal devicePixelRatio = device ? device->devicePixelRatioF() : 1.0;
    return at(PictureCache::keptSize(drawnSize, devicePixelRatio));
}

const QPixmap &ItemPicture::at(const QSize &keptSize)
{
    const quint64 changes = cache->changeCount();
    if (keptSize != heldKeptSize || changes != heldAtChange) {
        held = cache->pixmap(source, keptSize);
        heldKeptSize = keptSize;
        heldAtChange = changes;
    }
    return held;
}
