#include "picturecache.h"

#include "plan/picturedecoder.h"
#include "plan/picturejob.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QHash>
#include <QPixmapCache>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Qt's default of 10 MB holds the built-in pictures (about 4 MB decoded, the room's
// included) but few of the user's: a photo kept at twice the size of a 300 x 300 cm
// piece is already 1.4 MB. A picture that does not fit is decoded again by the next
// item that needs it, so the limit is raised, once, before the first picture is cached.
constexpr int cacheLimitKb = 128 * 1024;

// The program's own pictures are compiled in and never change.
bool canChange(const QString &path)
{
    return !PictureDecoder::isBuiltIn(path);
}

struct KnownFile
{
    FileStamp stamp;
    quint64 stampedInRound = 0;
    QSet<QString> cacheKeys;  // its pictures in QPixmapCache, at every size made
    QSet<QString> unreadable; // sizes at which it could not be decoded
    QSet<QGraphicsItem *> drawers;
};

struct Cache
{
    Cache()
    {
        if (QPixmapCache::cacheLimit() < cacheLimitKb)
            QPixmapCache::setCacheLimit(cacheLimitKb);
    }

    QHash<QString, KnownFile> files;
    quint64 changes = 0;
    quint64 round = 1;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

// The entry of a file, made with the file's stamp when it is first met.
KnownFile &knownFile(const QString &path)
{
    auto &files = cache().files;
    auto known = files.find(path);
    if (known == files.end())
        known = files.insert(path, {canChange(path) ? FileStamp::of(path) : FileStamp(), cache().round,
                                    {}, {}, {}});
    return *known;
}

// The stamp is part of the key: a file that is forgotten between rounds and then met
// again finds its old pictures only if it is unchanged.
QString cacheKey(const QString &path, const QSize &size, const FileStamp &stamp)
{
    return QStringLiteral("roomplanner-picture:%1x%2:%3:%4:%5:")
                   .arg(size.width())
                   .arg(size.height())
                   .arg(stamp.size)
                   .arg(stamp.modified)
                   .arg(stamp.statusChanged)
            + path;
}

int clampedPixels(double value)
{
    return int(std::min(std::ceil(value), double(INT_MAX)));
}

} // namespace

QSize PictureCache::keptSize(const QSizeF &drawnSize, qreal devicePixelRatio)
{
    const double scale = 2 * devicePixelRatio;
    return {clampedPixels(std::abs(drawnSize.width()) * scale),
            clampedPixels(std::abs(drawnSize.height()) * scale)};
}

QPixmap PictureCache::pixmap(const QString &path, const QSize &keptSize)
{
    if (path.isEmpty() || keptSize.isEmpty())
        return {};
    KnownFile &file = knownFile(path);
    const QString key = cacheKey(path, keptSize, file.stamp);
    QPixmap picture;
    if (file.unreadable.contains(key) || QPixmapCache::find(key, &picture))
        return picture;

    picture = QPixmap::fromImage(PictureDecoder::decode(path, keptSize));
    if (picture.isNull()) {
        file.unreadable.insert(key);
    } else if (QPixmapCache::insert(key, picture)) {
        file.cacheKeys.insert(key);
    }
    return picture;
}

void PictureCache::refresh(const QString &path)
{
    if (path.isEmpty() || !canChange(path))
        return;
    KnownFile &file = knownFile(path);
    // The thousands of pieces of one Load look at their few files once each.
    if (file.stampedInRound == cache().round)
        return;
    file.stampedInRound = cache().round;
    const FileStamp now = FileStamp::of(path);
    if (file.stamp == now)
        return;
    for (const QString &key : std::as_const(file.cacheKeys))
        QPixmapCache::remove(key);
    file.stamp = now;
    file.cacheKeys.clear();
    file.unreadable.clear();
    ++cache().changes;
    // The items on screen show the old picture until something else repaints them.
    for (QGraphicsItem *item : std::as_const(file.drawers))
        item->update();
}

void PictureCache::addDrawer(const QString &path, QGraphicsItem *item)
{
    if (!path.isEmpty())
        knownFile(path).drawers.insert(item);
}

void PictureCache::removeDrawer(const QString &path, QGraphicsItem *item)
{
    auto &files = cache().files;
    const auto known = files.find(path);
    if (known != files.end())
        known->drawers.remove(item);
}

void PictureCache::lookAgain()
{
    // Files that no item draws any more are forgotten; their pictures stay in
    // QPixmapCache, under their stamps, until it needs the room.
    cache().files.removeIf([](const auto &file) { return file.value().drawers.isEmpty(); });
    ++cache().round;
}

qsizetype PictureCache::knownFileCount()
{
    return cache().files.size();
}

quint64 PictureCache::changeCount()
{
    return cache().changes;
}
