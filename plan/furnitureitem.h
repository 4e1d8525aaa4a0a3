#pragma once

#include "plan/itempicture.h"
#include "planfile/plandocument.h"

#include <QGraphicsItem>
#include <QString>

// One piece of furniture on the plan: its picture stretched over width x height
// scene units (centimetres), centred on pos(). The piece handles the mouse itself:
// left drag moves it, right press deletes it, the middle button cycles its layer
// and the wheel turns it.
class FurnitureItem : public QGraphicsItem
{
public:
    FurnitureItem(int width, int height, double rotationAngle, const QString &picturePath,
                  const QString &name);
    // The same, for a piece of a plan file in planFolder, whose picture is looked for
    // there when it is not where picturePath points (see PictureLocator); picturePath
    // stays the path a plan file records.
    FurnitureItem(int width, int height, double rotationAngle, const QString &picturePath,
                  const QString &name, const QString &planFolder);
    ~FurnitureItem() override;

    // A new piece turned, placed and layered as a plan file in planFolder records it;
    // the caller adds it to a scene, which then owns it.
    static FurnitureItem *fromPlaced(const PlacedPiece &placed, const QString &planFolder);
    // The piece as a plan file records it: position and layer from the item itself.
    PlacedPiece placed() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget) override;

    // Sets layer and z value together; callers pass 0, 1 or 2.
    void setLayer(int newLayer);

    // How many tooltip texts the pieces share among them.
    static qsizetype sharedToolTipCount();

    int height;
    int width;
    int layer = 0;           // 0, 1 or 2; always equal to zValue()
    double rotationAngle;    // degrees, clockwise, never wrapped
    QString picturePath;
    QString name;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    ItemPicture picture;
};
