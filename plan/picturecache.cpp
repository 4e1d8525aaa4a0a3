#include "picturecache.h"

#include "plan/picturedecoder.h"

#include <QGraphicsItem>
#include <QPixmapCache>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Qt's default of 10 MB holds the built-in pictures (about 4 MB decoded, the room's
// included) but few of the user's: a photo kept at twice the size of a 300 x 300 cm
// piece is already 1.4 MB. A picture that does not fit is kept by its file's entry
// instead, so the limit is raised before the first picture is cached.
constexpr int cacheLimitKb = 128 * 1024;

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

// One size as a number; the empty size, a look without decoding, is 0.
quint64 sizeKey(const QSize &size)
{
    if (size.isEmpty())
        return 0;
    return quint64(quint32(size.width())) << 32 | quint32(size.height());
}

int clampedPixels(double value)
{
    return int(std::min(std::ceil(value), double(INT_MAX)));
}

} // namespace

size_t qHash(const PictureSource &source, size_t seed)
{
    return qHashMulti(seed, source.storedPath, source.planFolder);
}

PictureCache::PictureCache(QObject *parent) : QObject(parent)
{
    if (QPixmapCache::cacheLimit() < cacheLimitKb)
        QPixmapCache::setCacheLimit(cacheLimitKb);
    connect(&pool, &PictureWorkerPool::finished, this, &PictureCache::arrived);
}

PictureCache::~PictureCache() = default;

QSize PictureCache::keptSize(const QSizeF &drawnSize, qreal devicePixelRatio)
{
    const double scale = 2 * devicePixelRatio;
    return {clampedPixels(std::abs(drawnSize.width()) * scale),
            clampedPixels(std::abs(drawnSize.height()) * scale)};
}

PictureCache::KnownFile &PictureCache::knownFile(const PictureSource &source)
{
    auto known = files.find(source);
    if (known == files.end()) {
        KnownFile file;
        file.drawnFrom = source.storedPath;
        // Its first picture, asked for at once, brings its stamp.
        file.stampedInRound = round;
        known = files.insert(source, file);
    }
    return *known;
}

QPixmap PictureCache::pixmap(const PictureSource &source, const QSize &keptSize)
{
    if (source.storedPath.isEmpty() || keptSize.isEmpty())
        return {};
    KnownFile &file = knownFile(source);
    if (PictureDecoder::isBuiltIn(source.storedPath))
        return builtIn(file, cacheKey(source.storedPath, keptSize, {}), keptSize);
    if (file.looked) {
        const QString key = cacheKey(file.drawnFrom, keptSize, file.stamp);
        QPixmap picture;
        if (file.unreadable.contains(key) || QPixmapCache::find(key, &picture))
            return picture;
        if (const auto kept = file.uncacheable.constFind(key); kept != file.uncacheable.cend())
            return *kept;
    }
    ask(source, file, keptSize);
    return {};
}

// The program's own pictures are compiled in, trusted and never change: they are
// decoded here, at once.
QPixmap PictureCache::builtIn(KnownFile &file, const QString &key, const QSize &keptSize)
{
    QPixmap picture;
    if (file.unreadable.contains(key) || QPixmapCache::find(key, &picture))
        return picture;
    picture = QPixmap::fromImage(PictureDecoder::decode(file.drawnFrom, keptSize));
    if (picture.isNull())
        file.unreadable.insert(key);
    else if (QPixmapCache::insert(key, picture))
        file.cacheKeys.insert(key);
    return picture;
}

void PictureCache::ask(const PictureSource &source, KnownFile &file, const QSize &bound)
{
    const quint64 size = sizeKey(bound);
    if (file.failed.contains(size))
        return;
    QSet<quint64> &sizes = onTheWay[source];
    if (sizes.contains(size))
        return;
    sizes.insert(size);
    const quint64 ticket = pool.request({source.storedPath, source.planFolder,
                                         size == 0 ? QSize() : bound});
    tickets.insert(ticket, {source, bound});
}

void PictureCache::arrived(quint64 ticket, const PictureResult &result)
{
    const Asked asked = tickets.take(ticket);
    const auto sizes = onTheWay.find(asked.source);
    if (sizes != onTheWay.end()) {
        sizes->remove(sizeKey(asked.bound));
        if (sizes->isEmpty())
            onTheWay.erase(sizes);
    }
    // A file forgotten while its picture was on the way, and not met again since, keeps
    // nothing of it.
    const auto known = files.find(asked.source);
    if (known != files.end())
        take(*known, asked.bound, result);
    if (tickets.isEmpty())
        emit allArrived();
}

void PictureCache::take(KnownFile &file, const QSize &bound, const PictureResult &result)
{
    const bool isLook = sizeKey(bound) == 0;
    // A worker that crashed, was killed or timed out tells nothing of the file (nor
    // does a file gone): that size draws nothing until the file's next round.
    if (!isLook && result.image.isNull() && !result.stamp.readable) {
        file.failed.insert(sizeKey(bound));
        return;
    }
    if (!file.looked || file.drawnFrom != result.drawnFrom || file.stamp != result.stamp) {
        if (file.looked)
            forgetPictures(file);
        file.looked = true;
        file.drawnFrom = result.drawnFrom;
        file.stamp = result.stamp;
    }
    if (!isLook) {
        const QString key = cacheKey(file.drawnFrom, bound, file.stamp);
        const QPixmap picture = QPixmap::fromImage(result.image);
        if (picture.isNull())
            file.unreadable.insert(key);
        else if (QPixmapCache::insert(key, picture))
            file.cacheKeys.insert(key);
        else
            file.uncacheable.insert(key, picture);
    }
    ++changes;
    repaint(file);
}

void PictureCache::forgetPictures(KnownFile &file)
{
    for (const QString &key : std::as_const(file.cacheKeys))
        QPixmapCache::remove(key);
    file.cacheKeys.clear();
    file.uncacheable.clear();
    file.unreadable.clear();
    file.failed.clear();
}

void PictureCache::repaint(const KnownFile &file)
{
    for (QGraphicsItem *item : std::as_const(file.drawers))
        item->update();
}

void PictureCache::refresh(const PictureSource &source)
{
    if (source.storedPath.isEmpty() || PictureDecoder::isBuiltIn(source.storedPath))
        return;
    KnownFile &file = knownFile(source);
    // The thousands of pieces of one Load look at their few files once each.
    if (file.stampedInRound == round)
        return;
    file.stampedInRound = round;
    // Sizes whose worker failed are tried again.
    if (!file.failed.isEmpty()) {
        file.failed.clear();
        ++changes;
        repaint(file);
    }
    // A picture on its way brings a fresh stamp anyway.
    if (!onTheWay.contains(source))
        ask(source, file, QSize());
}

void PictureCache::addDrawer(const PictureSource &source, QGraphicsItem *item)
{
    if (!source.storedPath.isEmpty())
        knownFile(source).drawers.insert(item);
}

void PictureCache::removeDrawer(const PictureSource &source, QGraphicsItem *item)
{
    const auto known = files.find(source);
    if (known != files.end())
        known->drawers.remove(item);
}

void PictureCache::lookAgain()
{
    // Files that no item draws any more are forgotten; their pictures stay in
    // QPixmapCache, under their stamps, until it needs the room.
    files.removeIf([](const auto &file) { return file.value().drawers.isEmpty(); });
    ++round;
}

qsizetype PictureCache::knownFileCount() const
{
    return files.size();
}

int PictureCache::pendingCount() const
{
    return int(tickets.size());
}

quint64 PictureCache::changeCount() const
{
    return changes;
}
