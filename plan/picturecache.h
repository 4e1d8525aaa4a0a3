#pragma once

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
// the same size, in Qt's pixmap cache. A cached copy is used only while its file is
// unchanged: items look at their file again when they enter the plan, once a file in
// each round that lookAgain() starts (the window starts one at Reset, a room change, a
// new piece and a Load), and an edited, replaced or deleted file is then decoded afresh
// at its next use, and every item drawing it is repainted. Painting never decodes a
// picture that is already known, readable or not.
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
    // names no readable picture (see PictureDecoder).
    QPixmap pixmap(const PictureSource &source, const QSize &keptSize);
    // Where source's picture is drawn from; its stored path until it has been found.
    QString drawnFrom(const PictureSource &source) const;

    // Looks at the file again, unless it was looked at in this round, and forgets its
    // decoded copies if it was edited, replaced or deleted since they were made; the
    // items drawing it are then repainted.
    void refresh(const PictureSource &source);
    // The item draws source, until removeDrawer(): refresh() repaints it, and the file
    // stays known while any item draws it.
    void addDrawer(const PictureSource &source, QGraphicsItem *item);
    void removeDrawer(const PictureSource &source, QGraphicsItem *item);
    // Starts a round: the next refresh() of each file looks at it again. Files that no
    // item draws are forgotten.
    void lookAgain();

    // How many files the cache keeps track of.
    qsizetype knownFileCount() const;

    // Grows by one whenever refresh() finds a file changed. An item may keep the
    // pixmap it was given while this stays the same.
    quint64 changeCount() const;

private:
    // What tells an edited, replaced or deleted file from the one that was decoded.
    struct FileStamp
    {
        bool readable = false;
        qint64 size = -1;
        qint64 modified = 0;      // milliseconds since the epoch
        qint64 statusChanged = 0; // a file renamed over the old one changes this

        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };
    struct KnownFile
    {
        QString drawnFrom;
        FileStamp stamp;
        quint64 stampedInRound = 0;
        QSet<QString> cacheKeys;  // its pictures in QPixmapCache, at every size made
        QSet<QString> unreadable; // sizes at which it could not be decoded
        QSet<QGraphicsItem *> drawers;
    };
    static FileStamp stampOf(const QString &path);
    KnownFile &knownFile(const PictureSource &source);

    QHash<PictureSource, KnownFile> files;
    quint64 changes = 0;
    quint64 round = 1;
};
