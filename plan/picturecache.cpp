#include "picturecache.h"

#include <QPixmapCache>

namespace {

// Qt's default of 10 MB holds the built-in pictures (about 4 MB decoded, the room's
// included) but not one photo that a user picks for an entry of their own: 12
// megapixels decode to 48 MB. A picture that does not fit is decoded again at every
// paint, so the limit is raised, once, before the first picture is cached.
constexpr int cacheLimitKb = 128 * 1024;

void raiseCacheLimit()
{
    static const bool raised = [] {
        if (QPixmapCache::cacheLimit() < cacheLimitKb)
            QPixmapCache::setCacheLimit(cacheLimitKb);
        return true;
    }();
    Q_UNUSED(raised);
}

} // namespace

QPixmap PictureCache::pixmap(const QString &path)
{
    if (path.isEmpty())
        return {};
    raiseCacheLimit();
    const QString key = QStringLiteral("roomplanner-picture:") + path;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    if (picture.load(path))
        QPixmapCache::insert(key, picture);
    return picture;
}
