#include "roombackgrounditem.h"

#include <QPainter>

RoomBackgroundItem::RoomBackgroundItem(const QString &picturePath, int width, int height,
                                       const QString &planFolder)
    : picture(this, {picturePath, planFolder}), width(width), height(height)
{
    // The room is drawn afresh from its file whenever it is made: at start, on Reset,
    // on a room change and on Load.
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
    if (width < 1 || height < 1)
        return;
    const QPixmap &shown = picture.forPainting(QSizeF(width, height), painter);
    if (shown.isNull())
        return;
    // Stretched without smoothing, as a fast nearest-neighbour scale of the picture would be.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawPixmap(boundingRect(), shown, QRectF());
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QVariant RoomBackgroundItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneHasChanged)
        picture.sceneChanged(QSizeF(width, height));
    return QGraphicsItem::itemChange(change, value);
}
