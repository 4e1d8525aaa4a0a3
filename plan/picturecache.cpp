#include "picturecache.h"

#include "plan/picturedecoder.h"
#include "plan/picturelocator.h"

#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QPixmapCache>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Qt's default of 10 MB holds the built-in pictures (about 4 MB decoded, the room's
// included) but few of the user's: a photo kept at twice the size of a 300 x 300 cm
// piece is already 1.4 MB. A picture that does not fit is decoded again by the next
// item that needs it, so the limit is raised before the first picture is cached.
constexpr int cacheLimitKb = 128 * 1024;

// The program's own pictures are compiled in and never change.
bool canChange(const QString &path)
{
    return !PictureDecoder::isBuiltIn(path);
}

// The stamp is part of the key: a file that is forgotten between rounds and then met
// again finds its old pictures only if it is unchanged.
template<typename Stamp>
QString cacheKey(const QString &path, const QSize &size, const Stamp &stamp)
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

size_t qHash(const PictureSource &source, size_t seed)
{
    return qHashMulti(seed, source.storedPath, source.planFolder);
}

PictureCache::PictureCache(QObject *parent) : QObject(parent)
{
    if (QPixmapCache::cacheLimit() < cacheLimitKb)
        QPixmapCache::setCacheLimit(cacheLimitKb);
}

PictureCache::~PictureCache() = default;

QSize PictureCache::keptSize(const QSizeF &drawnSize, qreal devicePixelRatio)
{
    const double scale = 2 * devicePixelRatio;
    return {clampedPixels(std::abs(drawnSize.width()) * scale),
            clampedPixels(std::abs(drawnSize.height()) * scale)};
}

PictureCache::FileStamp PictureCache::stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return {};
    return {true, info.size(), info.lastModified().toMSecsSinceEpoch(),
            info.metadataChangeTime().toMSecsSinceEpoch()};
}

PictureCache::KnownFile &PictureCache::knownFile(const PictureSource &source)
{
    auto known = files.find(source);
    if (known == files.end()) {
        KnownFile file;
        file.drawnFrom = PictureLocator(source.planFolder).pathToDrawFrom(source.storedPath);
        if (canChange(file.drawnFrom))
            file.stamp = stampOf(file.drawnFrom);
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
    const QString key = cacheKey(file.drawnFrom, keptSize, file.stamp);
    QPixmap picture;
    if (file.unreadable.contains(key) || QPixmapCache::find(key, &picture))
        return picture;

    picture = QPixmap::fromImage(PictureDecoder::decode(file.drawnFrom, keptSize));
    if (picture.isNull()) {
        file.unreadable.insert(key);
    } else if (QPixmapCache::insert(key, picture)) {
        file.cacheKeys.insert(key);
    }
    return picture;
}

QString PictureCache::drawnFrom(const PictureSource &source) const
{
    const auto known = files.constFind(source);
    return known == files.cend() ? source.storedPath : known->drawnFrom;
}

void PictureCache::refresh(const PictureSource &source)
{
    if (source.storedPath.isEmpty() || !canChange(source.storedPath))
        return;
    KnownFile &file = knownFile(source);
    // The thousands of pieces of one Load look at their few files once each.
    if (file.stampedInRound == round)
        return;
    file.stampedInRound = round;
    const QString drawnFrom =
            PictureLocator(source.planFolder).pathToDrawFrom(source.storedPath);
    const FileStamp now = stampOf(drawnFrom);
    if (file.drawnFrom == drawnFrom && file.stamp == now)
        return;
    for (const QString &key : std::as_const(file.cacheKeys))
        QPixmapCache::remove(key);
    file.drawnFrom = drawnFrom;
    file.stamp = now;
    file.cacheKeys.clear();
    file.unreadable.clear();
    ++changes;
    // The items on screen show the old picture until something else repaints them.
    for (QGraphicsItem *item : std::as_const(file.drawers))
        item->update();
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

quint64 PictureCache::changeCount() const
{
    return changes;
}
