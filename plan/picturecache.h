#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QGraphicsItem;

// The decoded pictures of the plan, shared by every item that draws the same file at
// the same size, in Qt's pixmap cache. A cached copy is used only while its file is
// unchanged: items look at their file again when they are made, once a file in each
// round that lookAgain() starts (the window starts one at Reset, a room change, a new
// piece and a Load), and an edited, replaced or deleted file is then decoded afresh
// at its next use, and every item drawing it is repainted. Painting never decodes a
// picture that is already known, readable or not.
class PictureCache
{
public:
    // The most a picture is kept decoded at for an item drawn drawnSize large (in scene
    // units, one a device-independent pixel) on a device of devicePixelRatio: twice
    // that, so the built-in pictures, made at twice their drawn size, stay whole.
    // PictureDecoder may keep less, never more.
    static QSize keptSize(const QSizeF &drawnSize, qreal devicePixelRatio);

    // The picture at path no larger than keptSize along either axis; null when the path
    // names no readable picture (see PictureDecoder).
    static QPixmap pixmap(const QString &path, const QSize &keptSize);

    // Looks at the file again, unless it was looked at in this round, and forgets its
    // decoded copies if it was edited, replaced or deleted since they were made; the
    // items drawing it are then repainted.
    static void refresh(const QString &path);
    // The item draws the file at path, until removeDrawer(): refresh() repaints it, and
    // the file stays known while any item draws it.
    static void addDrawer(const QString &path, QGraphicsItem *item);
    static void removeDrawer(const QString &path, QGraphicsItem *item);
    // Starts a round: the next refresh() of each file looks at it again. Files that no
    // item draws are forgotten.
    static void lookAgain();

    // How many files the cache keeps track of.
    static qsizetype knownFileCount();

    // Grows by one whenever refresh() finds a file changed. An item may keep the
    // pixmap it was given while this stays the same.
    static quint64 changeCount();
};
