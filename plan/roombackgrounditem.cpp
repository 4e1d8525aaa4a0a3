#include "roombackgrounditem.h"

#include "plan/picturecache.h"

#include <QPainter>

RoomBackgroundItem::RoomBackgroundItem(const QString &picturePath, int width, int height)
    : picture(PictureCache::pixmap(picturePath)), width(width), height(height)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

QRectF RoomBackgroundItem::boundingRect() const
{
    if (width < 1 || height < 1)
        return {};
    return QRectF(0, 0, width, height);
}

void RoomBackgroundItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (picture.isNull() || width < 1 || height < 1)
        return;
    // Stretched without smoothing, as a fast nearest-neighbour scale of the picture would be.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(boundingRect(), picture, QRectF());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
