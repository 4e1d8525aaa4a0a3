#pragma once

#include <QPixmap>
#include <QSize>

class QPainter;
class QString;

// The picture one plan item draws, held between paints so that a paint looks
// nothing up while the item's size, the device and every picture file stay as they
// were. Taken from PictureCache, so items drawing the same file share one copy.
class ItemPicture
{
public:
    // The picture at path as drawn drawnSize large (scene units) by painter; null
    // when it cannot be read.
    const QPixmap &forPainting(const QString &path, const QSizeF &drawnSize,
                               const QPainter *painter);

private:
    QPixmap held;
    QSize heldKeptSize; // invalid until the first paint
    quint64 heldAtChange = 0;
};
