#pragma once

#include <QGraphicsItem>
#include <QPixmap>

// The room picture, stretched to the room's width x height in centimetres. It keeps
// the picture at its own size and stretches it while painting, so any room size,
// however large, costs neither time nor memory up front. It takes no mouse input.
class RoomBackgroundItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };

    // A width or height below 1 draws nothing.
    RoomBackgroundItem(const QString &picturePath, int width, int height);

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

private:
    QPixmap picture;
    int width;
    int height;
};
