#include "itempicture.h"

#include "plan/picturecache.h"

#include <QPaintDevice>
#include <QPainter>

const QPixmap &ItemPicture::forPainting(const QString &path, const QSizeF &drawnSize,
                                        const QPainter *painter)
{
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
