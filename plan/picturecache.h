#pragma once

#include "plan/picturejob.h"
#include "plan/pictureworkerpool.h"

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

class QGraphicsItem;

// A picture as a plan or the catalogue names it: the stored path, and the folder of
// the plan file it came from, where it is looked for when it is not where the path
// points (see PictureLocator); no folder for pictures chosen here.
struct PictureSource
{
    QString storedPath;
    QString planFolder;

    friend bool operator==(const PictureSource &, const PictureSource &) = default;
};
size_t qHash(const PictureSource &source, size_t seed = 0);

// The decoded pictures of one plan, shared by every item that draws the same file at
// the same size, in Qt's pixmap cache. Picture files are found, stamped and decoded by
// PictureWorkerPool, never on this thread; only the program's own pictures are decoded
// here. A picture not yet arrived draws nothing, as an unreadable one does, and its
// items are repainted when it arrives; one file at one size is asked for once, however
// many items draw it. A cached copy is used only while its file is unchanged: items
// look at their file again when they enter the plan, once a file in each round that
// lookAgain() starts (the window starts one at Reset, a room change, a new piece and a
// Load), and an edited, replaced or deleted file is then decoded afresh, and every item
// drawing it is repainted. A picture whose worker crashed, was killed or timed out
// draws nothing until its file's next round. Painting never asks twice for a picture
// that is already known, readable or not.
class PictureCache : public QObject
{
    Q_OBJECT

public:
    explicit PictureCache(QObject *parent = nullptr);
    ~PictureCache() override;

    // The most a picture is kept decoded at for an item drawn drawnSize large (in scene
    // units, one a device-independent pixel) on a device of devicePixelRatio: twice
    // that, so the built-in pictures, made at twice their drawn size, stay whole.
    // PictureDecoder may keep less, never more.
    static QSize keptSize(const QSizeF &drawnSize, qreal devicePixelRatio);

    // The picture of source no larger than keptSize along either axis; null when it
    // names no readable picture (see PictureDecoder), and while it is being decoded.
    QPixmap pixmap(const PictureSource &source, const QSize &keptSize);

    // Looks at the file again, unless it was looked at in this round, and forgets its
    // decoded copies if it was edited, replaced or deleted since they were made; the
    // items drawing it are then repainted.
    void refresh(const PictureSource &source);
    // The item draws source, until removeDrawer(): it is repainted whenever a picture
    // of source arrives or its file changes, and the file stays known while any item
    // draws it.
    void addDrawer(const PictureSource &source, QGraphicsItem *item);
    void removeDrawer(const PictureSource &source, QGraphicsItem *item);
    // Starts a round: the next refresh() of each file looks at it again. Files that no
    // item draws are forgotten.
    void lookAgain();

    // How many files the cache keeps track of.
    qsizetype knownFileCount() const;
    // Pictures and looks asked of the workers that have not arrived yet.
    int pendingCount() const;

    // Grows whenever a picture arrives or a file is found changed. An item may keep
    // the pixmap it was given while this stays the same.
    quint64 changeCount() const;

signals:
    // The last picture asked for has arrived: pendingCount() is 0.
    void allArrived();

private:
    struct KnownFile
    {
        QString drawnFrom; // the stored path until a worker has looked
        FileStamp stamp;
        bool looked = false; // drawnFrom and stamp come from a worker
        quint64 stampedInRound = 0;
        QSet<QString> cacheKeys;  // its pictures in QPixmapCache, at every size made
        QHash<QString, QPixmap> uncacheable; // pictures too large for QPixmapCache
        QSet<QString> unreadable; // sizes at which it could not be decoded
        QSet<quint64> failed;     // sizes whose worker failed in this round
        QSet<QGraphicsItem *> drawers;
    };
    struct Asked
    {
        PictureSource source;
        QSize bound;
    };

    KnownFile &knownFile(const PictureSource &source);
    QPixmap builtIn(KnownFile &file, const QString &key, const QSize &keptSize);
    void ask(const PictureSource &source, KnownFile &file, const QSize &bound);
    void arrived(quint64 ticket, const PictureResult &result);
    void take(KnownFile &file, const QSize &bound, const PictureResult &result);
    void forgetPictures(KnownFile &file);
    void repaint(const KnownFile &file);

    PictureWorkerPool pool;
    QHash<PictureSource, KnownFile> files;
    QHash<quint64, Asked> tickets;
    // The sizes of each source on their way (0: a look), kept apart from the files so
    // that a file forgotten and met again while its picture is on the way waits for it.
    QHash<PictureSource, QSet<quint64>> onTheWay;
    quint64 changes = 0;
    quint64 round = 1;
};
