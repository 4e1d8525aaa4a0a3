#include "furnitureitem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QHash>
#include <QPainter>

namespace {

// A standard wheel step (delta 120) turns a piece by 22.5 degrees.
constexpr double wheelDeltaPerDegree = 5.333333333333333;
constexpr int layerCount = 3;

// Pieces of one name share one tooltip text (QString is implicitly shared), so a plan
// of thousands of pieces keeps a handful of tooltips rather than thousands; a text
// goes with the last piece of its name.
struct SharedToolTip
{
    QString text;
    int pieces = 0;
};

QHash<QString, SharedToolTip> &toolTips()
{
    static QHash<QString, SharedToolTip> table;
    return table;
}

QString takeToolTip(const QString &name)
{
    SharedToolTip &shared = toolTips()[name];
    if (shared.pieces++ == 0) {
        // The tooltip is rich text; the name is escaped so that it shows exactly as typed.
        shared.text = name.toHtmlEscaped()
                + QStringLiteral(":<br> - Click and drag to move it.<br> - Right-click to "
                                 "delete it.<br> - Use the middle mouse button to change which "
                                 "piece is on top.<br> - Use the mouse wheel to rotate it.");
    }
    return shared.text;
}

void releaseToolTip(const QString &name)
{
    auto &table = toolTips();
    const auto shared = table.find(name);
    if (shared != table.end() && --shared->pieces <= 0)
        table.erase(shared);
}

} // namespace

FurnitureItem::FurnitureItem(int width, int height, double rotationAngle,
                             const QString &picturePath, const QString &name)
    : FurnitureItem(width, height, rotationAngle, picturePath, name, QString())
{
}

FurnitureItem::FurnitureItem(int width, int height, double rotationAngle,
                             const QString &picturePath, const QString &name,
                             const QString &planFolder)
    : height(height),
      width(width),
      rotationAngle(rotationAngle),
      picturePath(picturePath),
      name(name),
      picture(this, {picturePath, planFolder})
{
    setToolTip(takeToolTip(name));
    setCursor(Qt::OpenHandCursor);
}

FurnitureItem::~FurnitureItem()
{
    releaseToolTip(name);
}

FurnitureItem *FurnitureItem::fromPlaced(const PlacedPiece &placed, const QString &planFolder)
{
    auto *piece = new FurnitureItem(placed.width, placed.height, placed.rotation,
                                    placed.picturePath, placed.name, planFolder);
    piece->setRotation(placed.rotation);
    piece->setPos(placed.position);
    piece->setLayer(placed.layer);
    return piece;
}

PlacedPiece FurnitureItem::placed() const
{
    return {name, width, height, picturePath, pos(), int(zValue()), rotationAngle};
}

QRectF FurnitureItem::boundingRect() const
{
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    return QRectF(-halfWidth, -halfHeight, width, height);
}

void FurnitureItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (width <= 0 || height <= 0)
        return;
    const QPixmap &shown = picture.forPainting(QSizeF(width, height), painter);
    if (!shown.isNull())
        painter->drawPixmap(boundingRect(), shown, QRectF());
}

qsizetype FurnitureItem::sharedToolTipCount()
{
    return toolTips().size();
}

void FurnitureItem::setLayer(int newLayer)
{
    layer = newLayer;
    setZValue(newLayer);
}

void FurnitureItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // The press is always accepted, so this piece grabs the mouse for the button.
    event->accept();
    switch (event->button()) {
    case Qt::LeftButton:
        setCursor(Qt::ClosedHandCursor);
        break;
    case Qt::RightButton:
        // The scene forgets a deleted item in its destructor and touches nothing of
        // it after the press has been delivered, so deleting here is safe.
        delete this;
        break;
    case Qt::MiddleButton:
        setLayer(layer >= layerCount - 1 || layer < 0 ? 0 : layer + 1);
        break;
    default:
        break;
    }
}

void FurnitureItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    setPos(event->scenePos());
}

void FurnitureItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    setCursor(Qt::OpenHandCursor);
}

void FurnitureItem::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    rotationAngle += double(event->delta()) / wheelDeltaPerDegree;
    setRotation(rotationAngle);
    event->accept();
}

QVariant FurnitureItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneHasChanged)
        picture.sceneChanged(QSizeF(width, height));
    return QGraphicsItem::itemChange(change, value);
}
