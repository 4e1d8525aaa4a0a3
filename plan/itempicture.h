#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QGraphicsItem;
class QPainter;

// The picture one plan item draws, held between paints so that a paint looks
// nothing up while the item's size, the device and every picture file stay as they
// were. Taken from PictureCache, so items drawing the same file share one copy; the
// item is repainted whenever its file is found changed.
class ItemPicture
{
public:
    explicit ItemPicture(QGraphicsItem *item);
    ~ItemPicture();
    ItemPicture(const ItemPicture &) = delete;
    ItemPicture &operator=(const ItemPicture &) = delete;

    // The item draws the file at path from now on; it is looked at as PictureCache says.
    void show(const QString &path);

    // The picture at path as drawn drawnSize large (scene units) by painter; null
    // when it cannot be read.
    const QPixmap &forPainting(const QString &path, const QSizeF &drawnSize,
                               const QPainter *painter);

private:
    QGraphicsItem *item;
    QString shownPath;
    QPixmap held;
    QSize heldKeptSize; // invalid until the first paint
    quint64 heldAtChange = 0;
};
