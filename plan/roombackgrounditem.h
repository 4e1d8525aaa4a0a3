#pragma once

#include "plan/itempicture.h"

#include <QGraphicsItem>
#include <QString>

// The room picture, stretched to the room's width x height in centimetres. It keeps
// the picture no larger than twice the room's size on screen and stretches it while
// painting, so any room size, however large, costs neither time nor memory up front.
// It takes no mouse input.
class RoomBackgroundItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };

    // A width or height below 1 draws nothing. The picture of a plan file in
    // planFolder is looked for there when it is not where picturePath points.
    RoomBackgroundItem(const QString &picturePath, int width, int height,
                       const QString &planFolder = QString());

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    ItemPicture picture;
    int width;
    int height;
};
