#include "itempicture.h"

#include "plan/picturecache.h"

#include <QPaintDevice>
#include <QPainter>

ItemPicture::ItemPicture(QGraphicsItem *item) : item(item) {}

ItemPicture::~ItemPicture()
{
    PictureCache::removeDrawer(shownPath, item);
}

void ItemPicture::show(const QString &path)
{
    if (path != shownPath) {
        PictureCache::removeDrawer(shownPath, item);
        shownPath = path;
        heldKeptSize = QSize();
    }
    PictureCache::addDrawer(path, item);
    PictureCache::refresh(path);
}

const QPixmap &ItemPicture::forPainting(const QString &path, const QSizeF &drawnSize,
                                        const QPainter *painter)
{
    if (path != shownPath)
        show(path);
    const QPaintDevice *device = painter->device();
    const qreal devicePixelRatio = device ? device->devicePixelRatioF() : 1.0;
    const QSize keptSize = PictureCache::keptSize(drawnSize, devicePixelRatio);
    const quint64 changes = PictureCache::changeCount();
    if (keptSize != heldKeptSize || changes != heldAtChange) {
        held = PictureCache::pixmap(path, keptSize);
        heldKeptSize = keptSize;
        heldAtChange = changes;
    }
    return held;
}
